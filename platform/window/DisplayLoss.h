#pragma once
// The loss of the X display (the server ended, a remote display dropped). Xlib meets it inside
// whatever call was talking to the server and by default ends the process there, saving nothing.
// Watched, the loss is instead marked and taken as the session's end (SessionEnd.h), so the program
// ends through its own shutdown; from then on no call may reach the display. A process forked to
// show a message box ends at once instead.
//
//   WatchDisplayLoss(window)      watches the X connection `window` is shown on (nothing for a
//                                 display that is not X); once per connection is enough
//   WatchDisplayLoss(connection)  watches an Xlib connection of the program's own
//   DisplayLost()                 whether the display was lost

#include <SDL.h>

struct _XDisplay;

namespace Platform
{

void WatchDisplayLoss(SDL_Window* window);
void WatchDisplayLoss(_XDisplay* connection);
bool DisplayLost();

} // namespace Platform
