#pragma once
// The loss of the X display (the server ended, a remote display dropped). Xlib meets it inside
// whatever call was talking to the server and by default ends the process there, saving nothing.
// Watched, the loss is instead marked and taken as the session's end (SessionEnd.h), so the program
// ends through its own shutdown; from then on no call may reach the display.
//
//   WatchDisplayLoss(window)  watches the X connection `window` is shown on (nothing for a display
//                             that is not X); once per connection is enough
//   DisplayLost()             whether the display was lost

#include <SDL.h>

namespace Platform
{

void WatchDisplayLoss(SDL_Window* window);
bool DisplayLost();

} // namespace Platform
