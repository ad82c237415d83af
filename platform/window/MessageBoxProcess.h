#pragma once
// The process a native message box is shown in. SDL shows the box in a process it forks and waits
// for it, so the box would hold the session's end and, the program killed, stay on screen alone.
// While a MessageBoxProcess lives on a thread, the process that thread forks is the box's: it ends
// with the program (PR_SET_PDEATHSIG) and by the session's signals as any program does, and the
// session's end (SessionEnd.h) closes it, so that the box's caller goes on to the shutdown.
//
//   MessageBoxProcess box;     around the call that shows the box
//   box.ShouldShow()           false once the session's end was asked for (the program is ending,
//                              and nobody may be there to answer), or while 16 boxes are shown
//                              already
//   box.ClosedBySessionEnd()   whether the session's end closed it (after the call)
//   EndMessageBoxProcess()     closes every box shown now; safe in a signal handler

namespace Platform
{

class MessageBoxProcess
{
public:
    MessageBoxProcess();
    ~MessageBoxProcess();
    MessageBoxProcess(const MessageBoxProcess&) = delete;
    MessageBoxProcess& operator=(const MessageBoxProcess&) = delete;

    bool ShouldShow() const;
    bool ClosedBySessionEnd() const;

private:
    int mSlot = -1;
};

void EndMessageBoxProcess();

} // namespace Platform
