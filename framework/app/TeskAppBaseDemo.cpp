// Demo recording and playback: the record stream, the replay of input records, the records written
// for processed window messages, and the playback controls.
#include <cstdlib>

#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

enum DemoRecord
{
    RECORD_MOUSE_POSITION = 0,
    RECORD_ACTIVATION = 1,
    RECORD_MINIMIZE = 2,
    RECORD_KEY_DOWN = 3,
    RECORD_KEY_UP = 4,
    RECORD_CHAR = 5,
    RECORD_CLOSE = 6,
    RECORD_MOUSE_ENTER = 7,
    RECORD_MOUSE_LEAVE = 8,
    RECORD_LOADING_DONE = 9,
    RECORD_MOUSE_WHEEL = 21,
    RECORD_DISPLAY_MODE = 23,
    RECORD_FILLER = 31,
    SHORT_MOUSE_MOVE = 0,
    SHORT_MOUSE_BUTTON = 1
};

// Long records that belong to the operation that wrote them (file reads and writes, value syncs,
// checkpoints, waits, transfers): the replay leaves them for that operation.
bool IsValueRecord(int id)
{
    return (id >= 14 && id <= 20) || id == 22;
}

const char* ValueRecordName(int id)
{
    static const char* const kNames[] = {
        "file exists",   "file read",         "file written",       "HTTP transfer result",
        "buffer value",  "string checkpoint", "integer checkpoint", "",
        "wait completed"};
    return kNames[id - 14];
}

// Down flag and button code of a button message.
void ButtonCode(UINT message, int& down, int& code)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        down = 1, code = 1;
        break;
    case WM_LBUTTONUP:
        down = 0, code = 1;
        break;
    case WM_LBUTTONDBLCLK:
        down = 1, code = 2;
        break;
    case WM_RBUTTONDOWN:
        down = 1, code = -1;
        break;
    case WM_RBUTTONUP:
        down = 0, code = -1;
        break;
    case WM_RBUTTONDBLCLK:
        down = 1, code = -2;
        break;
    case WM_MBUTTONDOWN:
        down = 1, code = 3;
        break;
    default:
        down = 0, code = 3;
        break;
    }
}

// How long before the end of the demo a number key jumps to.
int SkipKeyMilliseconds(int key)
{
    switch (key)
    {
    case '4':
        return 120000;
    case '5':
        return 90000;
    case '6':
        return 60000;
    case '7':
        return 30000;
    case '8':
        return 10000;
    case '9':
        return 5000;
    default:
        return 0;
    }
}

} // namespace

// The stream has no lock: a record from another thread would corrupt it, so that is a fatal fault
// in every build.
void TeskAppBase::CheckDemoThread()
{
    if (mPrimaryThreadId != 0 && Platform::CurrentThreadId() != mPrimaryThreadId)
    {
        Platform::DebugOutput("Demo stream used off the primary thread\n");
        std::abort();
    }
}

void TeskAppBase::DemoWriteUpdateDelta()
{
    CheckDemoThread();
    while (mUpdateCount - mDemoRecordUpdate > 15)
    {
        mDemoBuffer.WriteBits(15, 4);
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(RECORD_FILLER, 5);
        mDemoRecordUpdate += 15;
        ++mDemoRecordCount;
    }
    mDemoBuffer.WriteBits(mUpdateCount - mDemoRecordUpdate, 4);
    ++mDemoRecordCount;
    mDemoRecordUpdate = mUpdateCount;
}

void TeskAppBase::DemoWriteRecordHeader(bool shortRecord, int id)
{
    DemoWriteUpdateDelta();
    mDemoBuffer.WriteBits(shortRecord ? 1 : 0, 1);
    mDemoBuffer.WriteBits(id, shortRecord ? 1 : 5);
}

void TeskAppBase::DemoWriteEndRecord()
{
    DemoWriteRecordHeader(false, RECORD_FILLER);
}

void TeskAppBase::DemoSessionEnd()
{
    if (mShutdown)
        return;
    if (mRecordingDemo)
        DemoWriteRecordHeader(false, RECORD_CLOSE);
    else if (mPlayingDemo)
        mClosedByUser = true;
}

bool TeskAppBase::DemoStreamHolds(int64_t bits)
{
    if (bits >= 0 && mDemoBuffer.mReadBitPos + bits <= mDemoBuffer.GetBitCount())
        return true;
    DemoEndStream();
    return false;
}

// A cut or damaged stream ends the replay: no record is due any more and the run goes on without
// input, as after the last record.
void TeskAppBase::DemoEndStream()
{
    mDemoBuffer.mReadBitPos = mDemoBuffer.GetBitCount();
    mDemoNeedHeader = true;
    mDemoRecordUpdate = -1;
}

// A record due at this update holds the next update back until it is replayed. An input record is
// replayed by the next pump; a value record belongs to the call that wrote it, and when that call
// has not come before the next update the run went another way (or the stream is damaged): waiting
// would freeze the run for ever, so playback ends there.
bool TeskAppBase::DemoRecordHoldsUpdate()
{
    if (mUpdateCount != mDemoRecordUpdate)
        return false;
    if (mDemoNeedHeader && mDemoBuffer.IsReadAtEnd())
    {
        DemoEndStream();
        return false;
    }
    if (!DemoReadRecordHeader())
        return false;
    if (mDemoShortRecord || !IsValueRecord(mDemoRecordId))
        return true;
    Platform::DebugOutput(FormatString("Demo playback ends: record %d (%s) due at update %d was not taken\n",
                                       mDemoRecordId, ValueRecordName(mDemoRecordId), mUpdateCount));
    DemoEndStream();
    return false;
}

bool TeskAppBase::DemoReadRecordHeader()
{
    CheckDemoThread();
    if (mDemoNeedHeader)
    {
        if (!DemoStreamHolds(5))
            return false;
        mDemoRecordStart = mDemoBuffer.mReadBitPos;
        int delta = mDemoBuffer.ReadBits(4, false);
        mDemoShortRecord = mDemoBuffer.ReadBits(1, false) == 1;
        int idBits = mDemoShortRecord ? 1 : 5;
        if (!DemoStreamHolds(idBits))
            return false;
        mDemoRecordUpdate += delta;
        mDemoRecordId = mDemoBuffer.ReadBits(idBits, false);
        ++mDemoRecordCount;
        mDemoNeedHeader = false;
    }
    return mUpdateCount == mDemoRecordUpdate;
}

// The long record `id` is due now; its header is read and its payload is not.
bool TeskAppBase::DemoRecordDue(int id)
{
    if (mDemoNeedHeader && mDemoBuffer.IsReadAtEnd())
        return false;
    return DemoReadRecordHeader() && !mDemoShortRecord && mDemoRecordId == id;
}

bool TeskAppBase::DemoTakeRecord(int id)
{
    if (!DemoRecordDue(id))
        return false;
    mDemoNeedHeader = true;
    return true;
}

void TeskAppBase::DemoReplayRecords()
{
    if (!mPlayingDemo)
        return;
    while (!mShutdown && mUpdateCount == mDemoRecordUpdate)
    {
        if (mDemoNeedHeader && mDemoBuffer.IsReadAtEnd())
        {
            DemoEndStream();
            break;
        }
        if (!DemoReadRecordHeader())
            break;
        if (!mDemoShortRecord && IsValueRecord(mDemoRecordId))
            break;
        mDemoNeedHeader = true;
        DemoReplayRecord();
    }
}

void TeskAppBase::DemoReplayRecord()
{
    if (mDemoShortRecord)
    {
        if (mDemoRecordId == SHORT_MOUSE_MOVE)
        {
            if (!DemoStreamHolds(12))
                return;
            mDemoMouseX += mDemoBuffer.ReadBits(6, true);
            mDemoMouseY += mDemoBuffer.ReadBits(6, true);
            WidgetsMouseMove(mDemoMouseX, mDemoMouseY);
        }
        else
        {
            if (!DemoStreamHolds(4))
                return;
            bool down = mDemoBuffer.ReadBits(1, false) != 0;
            int code = mDemoBuffer.ReadBits(3, true);
            // As live: every button message moves the pointer to its point first (a move with a
            // button held is a drag, which the widgets keep as the last pointer position).
            WidgetsMouseMove(mDemoMouseX, mDemoMouseY);
            if (down)
                WidgetsMouseDown(mDemoMouseX, mDemoMouseY, code);
            else
                WidgetsMouseUp(mDemoMouseX, mDemoMouseY, code);
        }
        return;
    }

    switch (mDemoRecordId)
    {
    case RECORD_MOUSE_POSITION:
        if (!DemoStreamHolds(24))
            return;
        mDemoMouseX = mDemoBuffer.ReadBits(12, false);
        mDemoMouseY = mDemoBuffer.ReadBits(12, false);
        WidgetsMouseMove(mDemoMouseX, mDemoMouseY);
        break;
    case RECORD_ACTIVATION:
        if (!DemoStreamHolds(1))
            return;
        mActive = mDemoBuffer.ReadBits(1, false) != 0;
        // The display forgets the held keys when the window loses the focus.
        if (!mActive)
            mDemoKeys.Reset();
        ApplyActivation();
        break;
    case RECORD_MINIMIZE: {
        if (!DemoStreamHolds(8))
            return;
        bool minimized = mDemoBuffer.ReadBool();
        if (!mShutdown && minimized != mMinimized)
        {
            mMinimized = minimized;
            if (minimized)
                Mute(true);
            else
            {
                Unmute(true);
                WidgetsMarkAllDirty();
            }
            UpdateFocus();
        }
        break;
    }
    case RECORD_KEY_DOWN:
    case RECORD_KEY_UP: {
        if (!DemoStreamHolds(8))
            return;
        int key = mDemoBuffer.ReadBits(8, false);
        // The stream keeps no system-key flag: the replayed keys make it by the display's own rule,
        // so Enter is the mode switch exactly where the recorded run took it as one.
        const bool system = mDemoKeys.Key(key, mDemoRecordId == RECORD_KEY_DOWN);
        if (mDemoRecordId == RECORD_KEY_DOWN)
        {
            if (!ModeSwitchKey(key, system))
                WidgetsKeyDown(key);
        }
        else
            WidgetsKeyUp(key);
        break;
    }
    case RECORD_CHAR: {
        if (!DemoStreamHolds(1))
            return;
        int bits = mDemoBuffer.ReadBits(1, false) != 0 ? 16 : 8;
        if (!DemoStreamHolds(bits))
            return;
        WidgetsKeyChar(static_cast<int8_t>(mDemoBuffer.ReadBits(bits, false) & 0xFF));
        break;
    }
    case RECORD_CLOSE:
        Shutdown();
        break;
    case RECORD_MOUSE_ENTER:
        mMouseIn = true;
        ApplyCursor();
        break;
    case RECORD_MOUSE_LEAVE:
        WidgetsMouseExit(mDemoMouseX, mDemoMouseY);
        mMouseIn = false;
        ApplyCursor();
        break;
    case RECORD_LOADING_DONE:
        mDemoLoadingDone = true;
        break;
    case RECORD_MOUSE_WHEEL:
        if (!DemoStreamHolds(8))
            return;
        WidgetsMouseWheel(mDemoBuffer.ReadBits(8, true));
        break;
    case RECORD_DISPLAY_MODE:
        if (!DemoStreamHolds(16))
            return;
        mIsWindowed = mDemoBuffer.ReadBool();
        mVSyncRefreshRate = mDemoBuffer.ReadByte();
        break;
    default:
        break;
    }
}

void TeskAppBase::DemoRecordMessage(const MSG& msg)
{
    int key = static_cast<int>(msg.wParam);
    switch (msg.message)
    {
    case WM_SIZE:
        DemoWriteRecordHeader(false, RECORD_MINIMIZE);
        mDemoBuffer.WriteBool(msg.wParam == SIZE_MINIMIZED);
        break;
    case WM_CLOSE:
        if (msg.hwnd == mHWnd || msg.hwnd == mInvisHWnd)
            DemoWriteRecordHeader(false, RECORD_CLOSE);
        break;
    case WM_ACTIVATEAPP:
        if (msg.hwnd == mHWnd)
        {
            DemoWriteRecordHeader(false, RECORD_ACTIVATION);
            mDemoBuffer.WriteBits(msg.wParam != 0 ? 1 : 0, 1);
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        DemoWriteRecordHeader(false, msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN
                                         ? RECORD_KEY_DOWN
                                         : RECORD_KEY_UP);
        mDemoBuffer.WriteBits(key, 8);
        break;
    case WM_CHAR:
        DemoWriteRecordHeader(false, RECORD_CHAR);
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(key, 8);
        break;
    case WM_MOUSEWHEEL:
        DemoWriteRecordHeader(false, RECORD_MOUSE_WHEEL);
        mDemoBuffer.WriteBits(GET_WHEEL_DELTA_WPARAM(msg.wParam) / WHEEL_DELTA, 8);
        break;
    default:
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP)
            DemoRecordMouse(msg);
        break;
    }
}

void TeskAppBase::DemoRecordMouse(const MSG& msg)
{
    int x = GET_X_LPARAM(msg.lParam);
    int y = GET_Y_LPARAM(msg.lParam);
    int dx = x - mDemoMouseX;
    int dy = y - mDemoMouseY;
    if (std::abs(dx) > 31 || std::abs(dy) > 31)
    {
        DemoWriteRecordHeader(false, RECORD_MOUSE_POSITION);
        mDemoBuffer.WriteBits(x, 12);
        mDemoBuffer.WriteBits(y, 12);
    }
    else if (dx != 0 || dy != 0)
    {
        DemoWriteRecordHeader(true, SHORT_MOUSE_MOVE);
        mDemoBuffer.WriteBits(dx, 6);
        mDemoBuffer.WriteBits(dy, 6);
    }
    if (IsMouseButtonMessage(msg.message))
    {
        int down = 0;
        int code = 0;
        ButtonCode(msg.message, down, code);
        DemoWriteRecordHeader(true, SHORT_MOUSE_BUTTON);
        mDemoBuffer.WriteBits(down, 1);
        mDemoBuffer.WriteBits(code, 3);
    }
    mDemoMouseX = x;
    mDemoMouseY = y;
}

void TeskAppBase::DemoRecordMouseCrossing(bool entered)
{
    if (mRecordingDemo && !mShutdown)
        DemoWriteRecordHeader(false, entered ? RECORD_MOUSE_ENTER : RECORD_MOUSE_LEAVE);
}

void TeskAppBase::DemoRecordLoadingDone()
{
    if (mRecordingDemo)
        DemoWriteRecordHeader(false, RECORD_LOADING_DONE);
}

void TeskAppBase::DemoSyncDisplayMode()
{
    if (!mRecordingDemo)
        return;
    DemoWriteRecordHeader(false, RECORD_DISPLAY_MODE);
    mDemoBuffer.WriteBool(mIsWindowed);
    mDemoBuffer.WriteByte(static_cast<uint8_t>(mVSyncRefreshRate));
}

void TeskAppBase::ReadDemoDisplayMode()
{
    if (!mPlayingDemo || !DemoTakeRecord(RECORD_DISPLAY_MODE) || !DemoStreamHolds(16))
        return;
    mIsWindowed = mDemoBuffer.ReadBool();
    mVSyncRefreshRate = mDemoBuffer.ReadByte();
}

void TeskAppBase::AddDemoMarker(const std::string& name)
{
    if (mRecordingDemo)
        mDemoMarkers.emplace_back(name, mUpdateCount);
    else if (mPlayingDemo)
        mDemoSkipToMarker = false;
}

void TeskAppBase::DemoControlKey(int ch)
{
    switch (ch)
    {
    case '+':
        mUpdateMultiplier *= 1.5;
        break;
    case '-':
        mUpdateMultiplier /= 1.5;
        break;
    case '=':
        mUpdateMultiplier = 1.0;
        break;
    case '0':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        mDemoSkipTo = mDemoLength - SkipKeyMilliseconds(ch) / mFrameTime;
        break;
    case 'J':
    case 'j':
        ShowJumpToTimeDialog();
        break;
    case 'L':
    case 'l':
        ShowMarkerListDialog();
        break;
    case 'M':
    case 'm':
        mDemoSkipToMarker = true;
        break;
    case 'N':
    case 'n':
        mDemoSkipTo = mUpdateCount + 1;
        mDemoDrawNow = true;
        break;
    case 'P':
    case 'p':
        mDemoPaused = !mDemoPaused;
        mElapsedAcc = 0;
        mLastTimeStamp = Platform::GetWindowSystem().Clock().NowMs();
        break;
    case 'S':
    case 's':
        ToggleDemoSound();
        break;
    default:
        break;
    }
}

void TeskAppBase::ToggleDemoSound()
{
    if (GetMusicVolume() != 0)
    {
        mSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0);
    }
    else
        SetMusicVolume(mSavedMusicVolume);
    if (GetSfxVolume() != 0)
    {
        mSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0);
    }
    else
        SetSfxVolume(mSavedSfxVolume);
}

} // namespace Tesk
