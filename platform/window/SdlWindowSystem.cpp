/*
 * Runs windows, input, cursors, the clipboard and message boxes on SDL's video subsystem, behind
 * Windows-style handles and messages. When the queue is empty PeekMessage calls PumpEvents, which
 * finds each event's window, redraws it if needed, and posts the translated messages. PresentFrame
 * uploads a picture into the window's texture, and Repaint can draw that texture again at any
 * time. From the first picture on, a window's recorded size and its pointer positions are in
 * picture pixels, not window pixels. Pointer position and size are written under mWindowLock once
 * a window is in use. After a display loss, pumping, drawing and teardown leave SDL alone.
 */
#include "SdlWindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <link.h>

#include "Cp1252.h"
#include "DisplayLoss.h"
#include "MaskCursor.h"
#include "MessageBoxFocus.h"
#include "MessageBoxProcess.h"
#include "SessionEnd.h"

namespace Platform
{

namespace
{

// Each event type keeps the window's number in its own union member, so the type has to be checked
// first. SDL numbers windows from 1: the 0 given for other events finds no window, and PumpEvents
// drops them.
uint32_t EventWindowId(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    default:
        return 0;
    }
}

// The libraries the display brought in (the GL driver, the desktop bus) stay loaded until the
// process ends when the video quits: unloading them gains nothing at exit, and a leak report can
// then still name the blocks they keep.
void KeepLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD only finds a library that is already in, and RTLD_NODELETE marks it to
            // stay, whoever closes it later. The handle is not needed afterwards.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on; another value would end it after the first library.
            return 0;
        },
        nullptr);
}

// Where no screen can be reached SDL falls back on drivers that show nothing, and the program
// would run where nobody sees it. They serve only when asked for by name.
bool ShowsNothingUnasked(const char* driver)
{
    // SDL names no driver when none is running.
    if (driver == nullptr)
        return true;
    const std::string name = driver;
    // The hint also reflects the SDL_VIDEODRIVER environment variable, so a user who sets that to
    // dummy gets it.
    return (name == "offscreen" || name == "dummy") && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

} // namespace

// Gives null when there is no usable display. The hints are set before any window or texture is
// made here, as SDL reads the scale quality when it creates a texture.
std::unique_ptr<SdlWindowSystem> SdlWindowSystem::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    if (ShowsNothingUnasked(SDL_GetCurrentVideoDriver()))
    {
        // SDL counts initialisations, so this one has to be paired even though the driver is
        // refused.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Nearest-neighbour scaling keeps a letterboxed picture's pixels exact at whole scales.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Minimising on focus loss would fight the application's own focus handling in full screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A closed window is WM_CLOSE alone: the quit event then means the session's end (SDL makes
    // it of SIGTERM and SIGINT when nobody else catches them).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return std::unique_ptr<SdlWindowSystem>(new SdlWindowSystem());
}

SdlWindowSystem::~SdlWindowSystem()
{
    // A lost display's connection is dead: what it held goes with the process.
    if (DisplayLost())
        return;
    // Windows go first, while SDL still runs, then the cursors, then the video itself. Empty slots
    // are null.
    for (size_t i = 0; i < WindowSlots(); ++i)
        if (At(i) != nullptr)
            DestroyAppWindow(HandleOf(i));
    for (SDL_Cursor* cursor : mSystemCursors)
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
    // Has to come before the quit, which is what would unload them.
    KeepLoadedLibraries();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Null for an unknown handle and for a window that has no SDL window.
SDL_Window* SdlWindowSystem::SdlWindowOf(HWND window) const
{
    Window* record = Find(window);
    return record != nullptr ? record->sdl : nullptr;
}

HWND SdlWindowSystem::HandleOfSdl(uint32_t windowId) const
{
    SDL_Window* sdl = SDL_GetWindowFromID(windowId);
    // SDL gives null for a number it does not know, and a record may have a null sdl as well; the
    // middle test keeps those two from matching.
    for (size_t i = 0; i < WindowSlots(); ++i)
        if (At(i) != nullptr && At(i)->sdl != nullptr && At(i)->sdl == sdl)
            return HandleOf(i);
    return nullptr;
}

// A width or height of 0 or less makes a record without an SDL window, which is why other methods
// test sdl for null. A null result means that SDL could not make the window or its renderer.
std::unique_ptr<SdlWindowSystem::WindowRecord> SdlWindowSystem::NewWindow(const std::string& title, int x,
                                                                          int y, int width, int height,
                                                                          bool visible)
{
    auto record = std::make_unique<Window>();
    if (width > 0 && height > 0)
    {
        Uint32 flags = visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        record->sdl = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), x, y, width, height, flags);
        if (record->sdl == nullptr)
            return nullptr;
        record->renderer = SDL_CreateRenderer(record->sdl, -1, 0);
        if (record->renderer == nullptr)
        {
            // The record is not handed out on this path, so the half-made window is destroyed
            // here.
            SDL_DestroyWindow(record->sdl);
            return nullptr;
        }
        // The window's own size stands until the first picture replaces it.
        record->width = width;
        record->height = height;
        WatchDisplayLoss(record->sdl);
    }
    return record;
}

void SdlWindowSystem::ReleaseWindow(HWND window, WindowRecord& base)
{
    auto& record = static_cast<Window&>(base);
    // A lost display's windows went with it.
    if (!DisplayLost())
    {
        // The texture belongs to the renderer and the renderer to the window, so they are
        // destroyed in that order.
        if (record.texture != nullptr)
            SDL_DestroyTexture(record.texture);
        if (record.renderer != nullptr)
            SDL_DestroyRenderer(record.renderer);
        if (record.sdl != nullptr)
            SDL_DestroyWindow(record.sdl);
    }
    // Done after a display loss too, so that GetPointerInClient does not go on answering for a
    // handle that is gone.
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    if (mPointerWindow == window)
        mPointerWindow = nullptr;
}

void SdlWindowSystem::PumpEvents()
{
    SDL_Event event;
    std::vector<MSG> messages;
    // The loss is checked before each poll, as the display can go while an earlier event is being
    // handled.
    while (!DisplayLost() && SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
        {
            // The session's end is passed on as a request and makes no message for a window.
            RequestSessionEnd();
            continue;
        }
        HWND window = HandleOfSdl(EventWindowId(event));
        if (window == nullptr)
            continue;
        // The last picture is drawn again at once, without waiting for the application to take its
        // WM_PAINT. Find cannot fail here, as the handle was just looked up from a live slot.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            Repaint(*Find(window));
        messages.clear();
        mTranslator.Translate(event, window, mClock.NowMs(), messages);
        for (const MSG& msg : messages)
        {
            // The range runs from moves through the left, right and middle buttons, with the left
            // and right double-clicks. The wheel's number lies above it. The position is recorded
            // when the event is pumped, so it can be ahead of messages still in the queue.
            if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP)
            {
                std::lock_guard<std::recursive_mutex> guard(mWindowLock);
                mPointerWindow = window;
                mPointerX = GET_X_LPARAM(msg.lParam);
                mPointerY = GET_Y_LPARAM(msg.lParam);
            }
            mQueue.Post(msg);
        }
    }
}

// SDL is asked only when the queue is empty, so messages already posted are taken before newer
// input is fetched.
bool SdlWindowSystem::PeekMessage(MSG& out)
{
    if (mQueue.Size() == 0)
        PumpEvents();
    return WindowSystemBase::PeekMessage(out);
}

// Turns a window position into picture pixels. Before the first picture there is no logical size,
// and the position stays as it is.
void SdlWindowSystem::WindowToPicture(const Window& record, int& x, int& y) const
{
    if (record.renderer == nullptr || record.textureWidth == 0)
        return;
    float lx = 0;
    float ly = 0;
    // Takes off the letterbox bars and the scale. A 640 x 480 picture in a 1280 x 1024 window is
    // drawn at twice its size with bars of 32 above and below, so window position (100, 132) gives
    // ((100 - 0) / 2, (132 - 32) / 2) = (50, 50).
    SDL_RenderWindowToLogical(record.renderer, x, y, &lx, &ly);
    x = static_cast<int>(lx);
    y = static_cast<int>(ly);
}

void SdlWindowSystem::GetCursorPos(int& x, int& y)
{
    // This stands as the answer when the pointer is over none of our windows.
    SDL_GetGlobalMouseState(&x, &y);
    SDL_Window* focus = SDL_GetMouseFocus();
    for (size_t i = 0; i < WindowSlots(); ++i)
    {
        const Window* record = At(i);
        if (record == nullptr || record->sdl == nullptr || record->sdl != focus)
            continue;
        // Over one of our windows the position is its origin plus the picture position, so that
        // screen-to-client arithmetic gives picture pixels.
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        WindowToPicture(*record, wx, wy);
        int ox = 0;
        int oy = 0;
        SDL_GetWindowPosition(record->sdl, &ox, &oy);
        // With the window at (200, 100) and picture position (50, 50) this gives (250, 150),
        // though the pointer is at (300, 232) on the screen.
        x = ox + wx;
        y = oy + wy;
    }
}

void SdlWindowSystem::ClientOrigin(HWND window, int& x, int& y)
{
    // An unknown handle, or a window without an SDL window, has its origin at (0, 0).
    x = y = 0;
    Window* record = Find(window);
    if (record != nullptr && record->sdl != nullptr)
        SDL_GetWindowPosition(record->sdl, &x, &y);
}

// Answers only for a window in its plain state: a minimised, maximised, hidden or full-screen one
// has no position to return to that SDL could be asked for here. On false x and y are left
// untouched.
bool SdlWindowSystem::GetRestoredPosition(HWND window, int& x, int& y)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr)
        return false;
    Uint32 flags = SDL_GetWindowFlags(record->sdl);
    if (record->fullScreen ||
        (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN)) != 0)
        return false;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    return true;
}

HWND SdlWindowSystem::WindowFromPoint(int x, int y)
{
    // Only our own windows can be known; the one under the pointer is the one with the mouse focus.
    SDL_Window* focus = SDL_GetMouseFocus();
    for (size_t i = 0; i < WindowSlots(); ++i)
    {
        const Window* record = At(i);
        if (record == nullptr || record->sdl == nullptr || record->sdl != focus)
            continue;
        int ox = 0;
        int oy = 0;
        SDL_GetWindowPosition(record->sdl, &ox, &oy);
        // The point is expected in the terms of GetCursorPos, origin plus picture pixels, so the
        // rectangle uses the recorded size and not the window's. For a 640 x 480 picture at (200,
        // 100) x runs from 200 to 839.
        if (x >= ox && y >= oy && x < ox + record->width && y < oy + record->height)
            return HandleOf(i);
    }
    return nullptr;
}

void SdlWindowSystem::SetCapture(HWND)
{
    // SDL's call takes no window, so the handle plays no part.
    SDL_CaptureMouse(SDL_TRUE);
}

void SdlWindowSystem::ReleaseCapture()
{
    SDL_CaptureMouse(SDL_FALSE);
}

int SdlWindowSystem::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                                    int type)
{
    // Indexed by the box's kind, MB_OK (0) to MB_RETRYCANCEL (5); zeros fill the unused places.
    static const int kButtons[][3] = {
        {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
    };
    // Indexed by the button's number, IDOK (1) to IDNO (7). No button has number 0.
    static const char* const kNames[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    int kind = type & MB_TYPEMASK;
    // An unknown kind becomes a plain OK box, which also keeps the index inside the table.
    if (kind > MB_RETRYCANCEL)
        kind = MB_OK;
    int defaultAnswer = DefaultMessageBoxAnswer(type);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int id : kButtons[kind])
        if (id != 0)
        {
            Uint32 flags = id == defaultAnswer ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
            // Escape means Cancel, No where there is no Cancel, or the only OK. An Abort, Retry,
            // Ignore box gets no Escape button.
            if (id == IDCANCEL || (id == IDNO && kind == MB_YESNO) || (id == IDOK && kind == MB_OK))
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back(SDL_MessageBoxButtonData{flags, id, kNames[id]});
        }
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        icon = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        icon = SDL_MESSAGEBOX_WARNING;
    // The box's data only points into these strings and the button list, so they have to live
    // until the call returns.
    std::string message = WideToUtf8(text);
    std::string title = WideToUtf8(caption);
    Window* record = Find(owner);
    SDL_MessageBoxData data{icon,
                            record != nullptr ? record->sdl : nullptr,
                            title.c_str(),
                            message.c_str(),
                            static_cast<int>(buttons.size()),
                            buttons.data(),
                            nullptr};
    // SDL reports -1 when a box is closed without a button, and the button numbers start at 1, so
    // only a value above 0 is an answer.
    int pressed = 0;
    // Both guards have to exist before the box is shown: this one claims the process that the call
    // forks on this thread, and the next one starts its thread ahead of that fork.
    MessageBoxProcess box;
    MessageBoxFocus focus(data.window);
    const bool shown = !DisplayLost() && box.ShouldShow() && SDL_ShowMessageBox(&data, &pressed) == 0;
    if (shown && pressed > 0)
        return pressed;
    // Without an answer from the user the text still reaches the error output.
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
    // At the session's end the box is dismissed, as by Escape: nothing it asks is agreed to.
    if (!shown && (box.ClosedBySessionEnd() || SessionEndRequested()))
        for (const SDL_MessageBoxButtonData& button : buttons)
            if ((button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0)
                return button.buttonid;
    // Also the answer at the session's end for a box without an Escape button.
    return defaultAnswer;
}

void SdlWindowSystem::ScreenSize(int& width, int& height)
{
    SDL_DisplayMode mode{};
    // If SDL cannot tell, callers still get a plausible size to lay things out in. Only the first
    // display is asked.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        width = 1280;
        height = 800;
        return;
    }
    width = mode.w;
    height = mode.h;
}

// Shows a picture of 32-bit pixels. The pitch is the length of a row in bytes and may exceed the
// picture's, but not fall short: 640 pixels need at least 2560. False means unusable arguments, no
// renderer, or an SDL failure.
bool SdlWindowSystem::PresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitch)
{
    // Nothing is shown any more, and nothing to re-initialise: the program is ending.
    if (DisplayLost())
        return true;
    Window* record = Find(window);
    if (record == nullptr || record->renderer == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        pitch < width * 4)
        return false;
    // The texture is kept from frame to frame and made anew only when the picture's size changes.
    if (record->texture == nullptr || record->textureWidth != width || record->textureHeight != height)
    {
        if (record->texture != nullptr)
            SDL_DestroyTexture(record->texture);
        record->texture = SDL_CreateTexture(record->renderer, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_STREAMING, width, height);
        // The texture is null now, so the next frame tries again.
        if (record->texture == nullptr)
            return false;
        record->textureWidth = width;
        record->textureHeight = height;
        // The renderer letterboxes the picture and gives mouse events in its pixels.
        SDL_RenderSetLogicalSize(record->renderer, width, height);
    }
    {
        // From here on the recorded size is the picture's. The lock keeps GetPointerInClient from
        // reading a new width with an old height.
        std::lock_guard<std::recursive_mutex> guard(mWindowLock);
        record->width = width;
        record->height = height;
    }
    return SDL_UpdateTexture(record->texture, nullptr, pixels, pitch) == 0 && Repaint(*record);
}

// Draws the last uploaded picture again, with no need of the pixels. False before the first
// picture.
bool SdlWindowSystem::Repaint(Window& record)
{
    if (DisplayLost() || record.renderer == nullptr || record.texture == nullptr)
        return false;
    // The clear comes first because the back buffer's content is not kept after a present, and
    // because it paints the letterbox bars black.
    if (SDL_SetRenderDrawColor(record.renderer, 0, 0, 0, 255) != 0 || SDL_RenderClear(record.renderer) != 0 ||
        SDL_RenderCopy(record.renderer, record.texture, nullptr, nullptr) != 0)
        return false;
    SDL_RenderPresent(record.renderer);
    return true;
}

// Full screen is a borderless window over the whole desktop, placed and sized by us rather than
// asked of the window manager, so it is the same with any manager or none.
bool SdlWindowSystem::SetFullScreen(HWND window, bool fullScreen)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr)
        return false;
    // A second request must stop here: entering again would overwrite the saved rectangle with the
    // desktop's, and leaving could not bring the window back.
    if (fullScreen == record->fullScreen)
        return true;
    if (fullScreen)
    {
        SDL_Rect desktop{0, 0, 0, 0};
        // Checked before anything is changed, so a failure leaves the window as it was.
        if (SDL_GetDisplayBounds(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
            return false;
        // Saved while the window still has its old place; the calls below change it.
        SDL_GetWindowPosition(record->sdl, &record->restoreX, &record->restoreY);
        SDL_GetWindowSize(record->sdl, &record->restoreWidth, &record->restoreHeight);
        SDL_SetWindowBordered(record->sdl, SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(record->sdl, SDL_TRUE);
        SDL_SetWindowSize(record->sdl, desktop.w, desktop.h);
        SDL_SetWindowPosition(record->sdl, desktop.x, desktop.y);
    }
    else
    {
        SDL_SetWindowAlwaysOnTop(record->sdl, SDL_FALSE);
        SDL_SetWindowBordered(record->sdl, SDL_TRUE);
        SDL_SetWindowSize(record->sdl, record->restoreWidth, record->restoreHeight);
        SDL_SetWindowPosition(record->sdl, record->restoreX, record->restoreY);
    }
    // GetRestoredPosition goes by this flag to refuse the desktop-sized placement as a position to
    // keep.
    record->fullScreen = fullScreen;
    return true;
}

bool SdlWindowSystem::IsFullScreen(HWND window)
{
    Window* record = Find(window);
    return record != nullptr && record->fullScreen;
}

void SdlWindowSystem::GetWorkArea(int& left, int& top, int& right, int& bottom)
{
    SDL_Rect area{0, 0, 0, 0};
    // Without usable bounds the whole screen, from (0, 0), serves as the work area.
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
    {
        area.x = area.y = 0;
        ScreenSize(area.w, area.h);
    }
    left = area.x;
    top = area.y;
    // Right and bottom lie just past the area: one at (0, 30) of 1920 x 1050 gives 0, 30, 1920,
    // 1080.
    right = area.x + area.w;
    bottom = area.y + area.h;
}

void SdlWindowSystem::PlaceWindow(HWND window, int x, int y, int clientWidth, int clientHeight)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr)
        return;
    SDL_SetWindowSize(record->sdl, clientWidth, clientHeight);
    SDL_SetWindowPosition(record->sdl, x, y);
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    // Before the first picture the recorded size follows the window. Afterwards it is the
    // picture's, and a new window size only changes the scale.
    if (record->textureWidth == 0)
    {
        record->width = clientWidth;
        record->height = clientHeight;
    }
}

// Once a picture was shown this is its size: a 1280 x 1024 window with a 640 x 480 picture answers
// 640 x 480.
bool SdlWindowSystem::GetClientSize(HWND window, int& width, int& height)
{
    Window* record = Find(window);
    if (record == nullptr)
        return false;
    width = record->width;
    height = record->height;
    return true;
}

void SdlWindowSystem::ShowAppWindow(HWND window, int command)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr)
        return;
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(record->sdl);
        break;
    case SW_SHOWNOACTIVATE:
        // No raise here, as SDL_RaiseWindow would also ask for the input focus.
        SDL_ShowWindow(record->sdl);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(record->sdl);
        SDL_RaiseWindow(record->sdl);
        break;
    default:
        SDL_ShowWindow(record->sdl);
        SDL_RaiseWindow(record->sdl);
        break;
    }
}

// Null when no window of the program has the keyboard, or when the one that has it is not in the
// slots.
HWND SdlWindowSystem::GetActiveWindow()
{
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus == nullptr)
        return nullptr;
    return HandleOfSdl(SDL_GetWindowID(focus));
}

// Each system cursor is made on its first request and shared from then on. This object keeps it
// until the destructor, and DestroyCursor leaves it alone. Other numbers give null.
HCURSOR SdlWindowSystem::LoadSystemCursor(int id)
{
    SDL_SystemCursor kind;
    switch (id)
    {
    case IDC_ARROW:
        kind = SDL_SYSTEM_CURSOR_ARROW;
        break;
    case IDC_HAND:
        kind = SDL_SYSTEM_CURSOR_HAND;
        break;
    case IDC_IBEAM:
        kind = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    default:
        return nullptr;
    }
    if (mSystemCursors.empty())
        mSystemCursors.resize(SDL_NUM_SYSTEM_CURSORS, nullptr);
    // A cursor that could not be made stays null, so a later request tries again.
    if (mSystemCursors[kind] == nullptr)
        mSystemCursors[kind] = SDL_CreateSystemCursor(kind);
    return reinterpret_cast<HCURSOR>(mSystemCursors[kind]);
}

HCURSOR SdlWindowSystem::CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                          int height, int hotX, int hotY)
{
    // MaskCursorBytes gives 0 for a size it does not take.
    if (andMask == nullptr || xorMask == nullptr || MaskCursorBytes(width, height) == 0)
        return nullptr;
    std::vector<uint8_t> data;
    std::vector<uint8_t> mask;
    MaskCursorToSdl(andMask, xorMask, width, height, data, mask);
    // SDL refuses a hot spot outside the cursor, so it is moved to the nearest edge: 40 in a
    // cursor 32 wide becomes 31. The caller frees the result with DestroyCursor.
    return reinterpret_cast<HCURSOR>(SDL_CreateCursor(data.data(), mask.data(), width, height,
                                                      std::clamp(hotX, 0, width - 1),
                                                      std::clamp(hotY, 0, height - 1)));
}

void SdlWindowSystem::SetCursor(HCURSOR cursor)
{
    // Null hides the pointer, as in Windows; setting a cursor again also has to show it.
    if (cursor == nullptr)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindowSystem::DestroyCursor(HCURSOR cursor)
{
    auto* sdl = reinterpret_cast<SDL_Cursor*>(cursor);
    // A system cursor is shared: freeing it here would leave a dangling entry for the next
    // LoadSystemCursor, and the destructor would free it twice.
    if (sdl == nullptr ||
        std::find(mSystemCursors.begin(), mSystemCursors.end(), sdl) != mSystemCursors.end())
        return;
    SDL_FreeCursor(sdl);
}

std::string SdlWindowSystem::GetClipboardText()
{
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return std::string();
    std::string out = Utf8ToCp1252(text);
    // The text is SDL's allocation and has to go back through SDL_free, after the conversion has
    // read it.
    SDL_free(text);
    return out;
}

bool SdlWindowSystem::SetClipboardText(const std::string& text)
{
    return SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) == 0;
}

// Takes picture pixels, like the positions in mouse messages. False means that the pointer was not
// moved and nothing was recorded.
bool SdlWindowSystem::WarpPointer(HWND window, int x, int y)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr || record->width <= 0 || record->height <= 0)
        return false;
    // A Wayland compositor does not let a program move the pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string(driver) == "wayland")
        return false;
    // A position outside goes to the nearest picture pixel: 700 in a picture 640 wide becomes 639.
    x = std::clamp(x, 0, record->width - 1);
    y = std::clamp(y, 0, record->height - 1);
    int wx = x;
    int wy = y;
    // The reverse of WindowToPicture: in its example picture position (50, 50) goes back to window
    // position (100, 132).
    if (record->textureWidth != 0)
        SDL_RenderLogicalToWindow(record->renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(record->sdl, wx, wy);
    // Recorded at once, so that GetPointerInClient gives the new place before the motion event has
    // been pumped.
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    mPointerWindow = window;
    mPointerX = x;
    mPointerY = y;
    return true;
}

// Asks SDL for the present position, where GetPointerInClient answers from the last mouse message.
bool SdlWindowSystem::IsPointerInside(HWND window)
{
    Window* record = Find(window);
    if (record == nullptr || record->sdl == nullptr || SDL_GetMouseFocus() != record->sdl)
        return false;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    WindowToPicture(*record, x, y);
    // The letterbox bars do not count as inside: with bars of 32 at twice the size, window height
    // 12 gives (12 - 32) / 2 = -10.
    return x >= 0 && y >= 0 && x < record->width && y < record->height;
}

// Answers from what PumpEvents and WarpPointer recorded, without asking SDL for the pointer. The
// position stays after the pointer has left, until another window gets a mouse message or this one
// is released.
bool SdlWindowSystem::GetPointerInClient(HWND window, int& x, int& y, int& clientWidth, int& clientHeight)
{
    // Position and size are read under one lock, so they belong together.
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    Window* record = Find(window);
    if (record == nullptr || mPointerWindow != window)
        return false;
    x = mPointerX;
    y = mPointerY;
    clientWidth = record->width;
    clientHeight = record->height;
    return true;
}

} // namespace Platform
