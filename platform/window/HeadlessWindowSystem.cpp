/*
 * Plays the part of a display in memory: windows are records held by the base class, and what the
 * program shows, warps or answers is kept for tests. Injected mouse moves and buttons change the
 * pointer and button state first and post their message afterwards, so the message carries the new
 * state. Pointer and window geometry are written under mWindowLock, which must be recursive
 * because PlaceWindow calls MoveWindow while holding it. Handles of cursors are addresses of the
 * records in mCursors.
 */
#include "HeadlessWindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "MaskCursor.h"

namespace Platform
{

// The work area starts as the whole screen. A clock passed in is not owned and must outlive this
// object.
HeadlessWindowSystem::HeadlessWindowSystem(AppClock* clock, int screenWidth, int screenHeight)
    : mClock(clock), mScreenWidth(screenWidth), mScreenHeight(screenHeight), mWorkRight(screenWidth),
      mWorkBottom(screenHeight)
{
    if (mClock == nullptr)
    {
        mOwnClock = std::make_unique<SystemClock>();
        mClock = mOwnClock.get();
    }
}

// The record has to be a Window, as Find and WindowFromPoint cast what the base hands back to that
// type without a check.
std::unique_ptr<HeadlessWindowSystem::WindowRecord> HeadlessWindowSystem::NewWindow(const std::string& title,
                                                                                    int x, int y, int width,
                                                                                    int height, bool visible)
{
    auto record = std::make_unique<Window>();
    record->title = title;
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    record->visible = visible;
    return record;
}

// Forgets the window as capture and active window, so neither getter returns a handle whose record
// is gone.
void HeadlessWindowSystem::ReleaseWindow(HWND window, WindowRecord&)
{
    if (mCapture == window)
        mCapture = nullptr;
    if (mActive == window)
        mActive = nullptr;
}

void HeadlessWindowSystem::GetCursorPos(int& x, int& y)
{
    // Taken so that x and y come from the same move when another thread sets the pointer.
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    x = mCursorX;
    y = mCursorY;
}

// Windows have no frame here, so the client origin is the window position. An unknown window gives
// 0, 0, which makes the injecting methods read its client coordinates as screen coordinates.
void HeadlessWindowSystem::ClientOrigin(HWND window, int& x, int& y)
{
    Window* record = Find(window);
    x = record != nullptr ? record->x : 0;
    y = record != nullptr ? record->y : 0;
}

// Fails for a hidden window as well as an unknown one, leaving x and y untouched.
bool HeadlessWindowSystem::GetRestoredPosition(HWND window, int& x, int& y)
{
    Window* record = Find(window);
    if (record == nullptr || !record->visible)
        return false;
    x = record->x;
    y = record->y;
    return true;
}

void HeadlessWindowSystem::MoveWindow(HWND window, int x, int y)
{
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    Window* record = Find(window);
    if (record == nullptr)
        return;
    record->x = x;
    record->y = y;
    // Posted even when the position is unchanged. Each coordinate keeps 16 bits: 100, 50 packs as
    // 50 * 65536 + 100.
    PostMessage(window, WM_MOVE, 0, MAKELPARAM(x, y));
}

HWND HeadlessWindowSystem::WindowFromPoint(int x, int y)
{
    // The most recently made visible window lies on top.
    for (size_t i = WindowSlots(); i-- > 0;)
    {
        // Slots can be empty, hence the null test. The right and bottom edges lie outside: a
        // window at x 100 with width 50 takes 100 to 149.
        const auto* record = static_cast<const Window*>(RecordAt(i));
        if (record != nullptr && record->visible && x >= record->x && y >= record->y &&
            x < record->x + record->width && y < record->y + record->height)
            return HandleOf(i);
    }
    return nullptr;
}

// Only noted for CaptureWindow: injected mouse input still goes to the window its caller names.
void HeadlessWindowSystem::SetCapture(HWND window)
{
    mCapture = window;
}

void HeadlessWindowSystem::ReleaseCapture()
{
    mCapture = nullptr;
}

// Returns at once, without waiting for input. A queued answer is used up and returned as given,
// whatever buttons `type` asks for.
int HeadlessWindowSystem::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                                         int type)
{
    int answer = DefaultMessageBoxAnswer(type);
    if (!mMessageBoxAnswers.empty())
    {
        answer = mMessageBoxAnswers.front();
        mMessageBoxAnswers.pop_front();
    }
    std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    mMessageBoxes.push_back(MessageBoxRecord{owner, text, caption, type, answer});
    return answer;
}

void HeadlessWindowSystem::ScreenSize(int& width, int& height)
{
    width = mScreenWidth;
    height = mScreenHeight;
}

// `pitch` is the distance between source rows in bytes and may exceed the pixels' own. At width
// 100 and pitch 512, 400 bytes of each row are kept and 112 skipped. A refused present leaves the
// last frame and the count as they were.
bool HeadlessWindowSystem::PresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitch)
{
    if (mPresentFails || Find(window) == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        pitch < width * 4)
        return false;
    mLastFrame.window = window;
    mLastFrame.width = width;
    mLastFrame.height = height;
    mLastFrame.pixels.resize(static_cast<size_t>(width) * height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const auto* row = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y, row += pitch)
        std::memcpy(&mLastFrame.pixels[static_cast<size_t>(y) * width], row, rowBytes);
    // Makes the next LastFrame clear the top bytes of these new pixels.
    mLastFrameShown = false;
    ++mPresentCount;
    return true;
}

// Changes the kept frame on the first read after a present, so 0xFF123456 reads as 0x00123456;
// later reads skip the pass. The reference names the one kept frame, which the next successful
// present overwrites.
const HeadlessWindowSystem::Frame& HeadlessWindowSystem::LastFrame() const
{
    if (!mLastFrameShown)
    {
        // As on a screen, the unused top byte of a pixel is not shown.
        for (uint32_t& pixel : mLastFrame.pixels)
            pixel &= 0x00FFFFFFu;
        mLastFrameShown = true;
    }
    return mLastFrame;
}

// Sets the flag alone: position and size stay, and no message is posted.
bool HeadlessWindowSystem::SetFullScreen(HWND window, bool fullScreen)
{
    Window* record = Find(window);
    if (record == nullptr)
        return false;
    record->fullScreen = fullScreen;
    return true;
}

bool HeadlessWindowSystem::IsFullScreen(HWND window)
{
    Window* record = Find(window);
    return record != nullptr && record->fullScreen;
}

void HeadlessWindowSystem::GetWorkArea(int& left, int& top, int& right, int& bottom)
{
    left = mWorkLeft;
    top = mWorkTop;
    right = mWorkRight;
    bottom = mWorkBottom;
}

void HeadlessWindowSystem::SetWorkArea(int left, int top, int right, int bottom)
{
    mWorkLeft = left;
    mWorkTop = top;
    mWorkRight = right;
    mWorkBottom = bottom;
}

// The new size is stored before either message is posted. WM_MOVE comes first, even for an
// unchanged position; WM_SIZE follows only if the size differs.
void HeadlessWindowSystem::PlaceWindow(HWND window, int x, int y, int clientWidth, int clientHeight)
{
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    Window* record = Find(window);
    if (record == nullptr)
        return;
    bool resized = record->width != clientWidth || record->height != clientHeight;
    record->width = clientWidth;
    record->height = clientHeight;
    MoveWindow(window, x, y);
    if (resized)
        PostMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
}

void HeadlessWindowSystem::ResizeWindow(HWND window, int width, int height)
{
    if (Window* record = Find(window))
        PlaceWindow(window, record->x, record->y, width, height);
}

bool HeadlessWindowSystem::GetClientSize(HWND window, int& width, int& height)
{
    Window* record = Find(window);
    if (record == nullptr)
        return false;
    width = record->width;
    height = record->height;
    return true;
}

// Hiding the active window leaves none active; no other window takes its place.
void HeadlessWindowSystem::ShowAppWindow(HWND window, int command)
{
    Window* record = Find(window);
    if (record == nullptr)
        return;
    record->visible = command != SW_HIDE;
    if (command == SW_HIDE)
    {
        if (mActive == window)
            mActive = nullptr;
    }
    else if (command != SW_SHOWNOACTIVATE)
        mActive = window;
}

// Each id gets one shared cursor, made on first use and returned again later. The vector holds
// pointers, so a handle stays valid when it grows.
HCURSOR HeadlessWindowSystem::LoadSystemCursor(int id)
{
    if (id != IDC_ARROW && id != IDC_HAND && id != IDC_IBEAM)
        return nullptr;
    for (const auto& cursor : mCursors)
        if (cursor && cursor->systemId == id)
            return reinterpret_cast<HCURSOR>(cursor.get());
    mCursors.push_back(std::make_unique<Cursor>());
    mCursors.back()->systemId = id;
    return reinterpret_cast<HCURSOR>(mCursors.back().get());
}

HCURSOR HeadlessWindowSystem::CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                               int height, int hotX, int hotY)
{
    // The size check also protects the clamps below: a width of 0 would give them an upper limit
    // of -1. A hot spot outside is pulled in, so at width 32 a hotX of 40 becomes 31.
    if (andMask == nullptr || xorMask == nullptr || MaskCursorBytes(width, height) == 0)
        return nullptr;
    auto cursor = std::make_unique<Cursor>();
    cursor->width = width;
    cursor->height = height;
    cursor->hotX = std::clamp(hotX, 0, width - 1);
    cursor->hotY = std::clamp(hotY, 0, height - 1);
    cursor->pixels = MaskCursorPixels(andMask, xorMask, width, height);
    mCursors.push_back(std::move(cursor));
    return reinterpret_cast<HCURSOR>(mCursors.back().get());
}

// System cursors are shared and therefore kept. A made one leaves an empty slot behind, which is
// why the loops over mCursors test for null.
void HeadlessWindowSystem::DestroyCursor(HCURSOR cursor)
{
    for (auto& owned : mCursors)
        if (owned && reinterpret_cast<HCURSOR>(owned.get()) == cursor && owned->systemId == 0)
        {
            // Otherwise CurrentCursor would return the address of a freed cursor.
            if (mCursor == cursor)
                mCursor = nullptr;
            owned.reset();
        }
}

const HeadlessWindowSystem::Cursor* HeadlessWindowSystem::FindCursor(HCURSOR cursor) const
{
    for (const auto& owned : mCursors)
        if (owned && reinterpret_cast<HCURSOR>(owned.get()) == cursor)
            return owned.get();
    return nullptr;
}

// Counts made cursors not yet destroyed, leaving out the shared system ones.
int HeadlessWindowSystem::LiveCursorCount() const
{
    return static_cast<int>(std::count_if(mCursors.begin(), mCursors.end(),
                                          [](const auto& owned) { return owned && owned->systemId == 0; }));
}

bool HeadlessWindowSystem::SetClipboardText(const std::string& text)
{
    mClipboard = text;
    return true;
}

// Moves the pointer without posting WM_MOUSEMOVE. In a window at x 100 with width 640, x 700 is
// recorded as 639 and puts the pointer at screen x 739.
bool HeadlessWindowSystem::WarpPointer(HWND window, int x, int y)
{
    Window* record = Find(window);
    if (record == nullptr || record->width <= 0 || record->height <= 0)
        return false;
    x = std::clamp(x, 0, record->width - 1);
    y = std::clamp(y, 0, record->height - 1);
    mWarps.push_back(Warp{window, x, y});
    SetCursorScreenPos(record->x + x, record->y + y);
    return true;
}

// False where another visible window covers this one at the pointer.
bool HeadlessWindowSystem::IsPointerInside(HWND window)
{
    Window* record = Find(window);
    return record != nullptr && WindowFromPoint(mCursorX, mCursorY) == window;
}

bool HeadlessWindowSystem::GetPointerInClient(HWND window, int& x, int& y, int& clientWidth,
                                              int& clientHeight)
{
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    Window* record = Find(window);
    if (record == nullptr)
        return false;
    // Negative, or beyond the client size, when the pointer is outside the window.
    x = mCursorX - record->x;
    y = mCursorY - record->y;
    clientWidth = record->width;
    clientHeight = record->height;
    return true;
}

// Mouse buttons only: keys held through InjectKeyDown are not included.
WPARAM HeadlessWindowSystem::MouseKeyState() const
{
    return mButtons;
}

void HeadlessWindowSystem::SetCursorScreenPos(int x, int y)
{
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    mCursorX = x;
    mCursorY = y;
}

void HeadlessWindowSystem::InjectMouseMove(HWND window, int x, int y)
{
    int originX = 0;
    int originY = 0;
    ClientOrigin(window, originX, originY);
    SetCursorScreenPos(originX + x, originY + y);
    PostMessage(window, WM_MOUSEMOVE, MouseKeyState(), MAKELPARAM(x, y));
}

void HeadlessWindowSystem::InjectMouseButton(HWND window, UINT message, int x, int y)
{
    if (!IsMouseButtonMessage(message))
        return;
    int originX = 0;
    int originY = 0;
    ClientOrigin(window, originX, originY);
    SetCursorScreenPos(originX + x, originY + y);
    // A press is therefore in its own message's state and a release is not. A right press with the
    // left button held sends MK_LBUTTON | MK_RBUTTON.
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        mButtons |= MK_LBUTTON;
        break;
    case WM_LBUTTONUP:
        mButtons &= ~MK_LBUTTON;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        mButtons |= MK_RBUTTON;
        break;
    case WM_RBUTTONUP:
        mButtons &= ~MK_RBUTTON;
        break;
    case WM_MBUTTONDOWN:
        mButtons |= MK_MBUTTON;
        break;
    case WM_MBUTTONUP:
        mButtons &= ~MK_MBUTTON;
        break;
    default:
        break;
    }
    PostMessage(window, message, MouseKeyState(), MAKELPARAM(x, y));
}

// Unlike the other mouse messages, this one carries the pointer's screen position. The delta goes
// in the high word: 120 with the left button held gives 0x00780001.
void HeadlessWindowSystem::InjectWheel(HWND window, int delta)
{
    PostMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyState()), delta),
                MAKELPARAM(mCursorX, mCursorY));
}

void HeadlessWindowSystem::InjectKeyDown(HWND window, int key)
{
    // Key must run before AltFlag, as it records the change. The key state is shared by all
    // windows, so Alt pressed in one affects keys sent to another.
    const bool system = mKeys.Key(key, true);
    PostMessage(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(key),
                1 | mKeys.AltFlag(system));
}

void HeadlessWindowSystem::InjectKeyUp(HWND window, int key)
{
    const bool system = mKeys.Key(key, false);
    // Repeat count 1, with the top two bits saying that the key was down and is now released.
    PostMessage(window, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(key),
                static_cast<LPARAM>(0xC0000001u) | mKeys.AltFlag(system));
}

void HeadlessWindowSystem::InjectChar(HWND window, int ch)
{
    // Keeps the low byte, so a negative char such as -23 arrives as 0xE9.
    PostMessage(window, WM_CHAR, static_cast<WPARAM>(ch & 0xFF), 1);
}

// Only counts: WindowFromPoint keeps its order.
void HeadlessWindowSystem::RaiseWindow(HWND window)
{
    if (Window* record = Find(window))
        ++record->raises;
}

int HeadlessWindowSystem::RaiseCount(HWND window) const
{
    Window* record = Find(window);
    return record != nullptr ? record->raises : 0;
}

} // namespace Platform
