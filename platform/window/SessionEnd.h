#pragma once
// The end of the user's session as the program meets it on this system: a termination signal
// (SIGTERM from the session or `kill`, SIGINT from Ctrl+C, SIGHUP from a closed terminal) or the
// display's quit event. The window backends hand it to every window as WM_ENDSESSION, so the
// program ends through its own shutdown, as when the system's session ended.
//
//   CatchSessionEnd()      from now on those signals ask for the session's end instead of ending
//                          the process; a signal the process was started to ignore stays ignored.
//                          Signals within a second of the first are the same end (a closed
//                          terminal sends two); one later ends the process as it would have
//                          without this
//   RequestSessionEnd()    asks for it as a signal does (safe in a signal handler); a message box
//                          shown now closes (MessageBoxProcess.h)
//   TakeSessionEnd()       whether it was asked for since the last take
//   SessionEndRequested()  whether it was ever asked for: the program is ending

namespace Platform
{

void CatchSessionEnd();
void RequestSessionEnd();
bool TakeSessionEnd();
bool SessionEndRequested();

} // namespace Platform
