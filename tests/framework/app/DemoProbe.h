#pragma once
// What demo tests look at: a full-screen widget that logs every input it receives with the update
// count at which it came, an application that can script file reads and checkpoints into its
// updates, and a bit writer that spells out expected record streams field by field.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessApp.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace TeskTest
{

class InputLog : public Tesk::Widget
{
public:
    explicit InputLog(const int& updateCount) : mUpdateCount(updateCount) { mWantsFocus = true; }

    void KeyChar(char ch) override { Log("char " + std::to_string(static_cast<int>(ch))); }
    void KeyDown(int key) override { Log("down " + std::to_string(key)); }
    void KeyUp(int key) override { Log("up " + std::to_string(key)); }
    // The stream keeps position changes only: a move to where the pointer already is, which live
    // input sends before every button, is not input.
    void MouseMove(int x, int y) override { Position("move ", x, y); }
    void MouseDrag(int x, int y) override { Position("drag ", x, y); }
    void MouseDown(int x, int y, int count) override
    {
        Log("press " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(count));
    }
    void MouseUp(int x, int y, int count) override
    {
        Log("release " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(count));
    }
    void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }

    void Log(const std::string& event) { mEvents.push_back(std::to_string(mUpdateCount) + ": " + event); }
    void Position(const char* kind, int x, int y)
    {
        if (x == mLastX && y == mLastY)
            return;
        mLastX = x;
        mLastY = y;
        Log(kind + std::to_string(x) + "," + std::to_string(y));
    }

    const int& mUpdateCount;
    std::vector<std::string> mEvents;
    int mLastX = -1;
    int mLastY = -1;
};

// Bits appended lowest first, as the record stream stores them.
class BitWriter
{
public:
    BitWriter& Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++mBits)
        {
            if (mBits % 8 == 0)
                mBytes.push_back(0);
            if ((value >> i) & 1u)
                mBytes.back() |= static_cast<uint8_t>(1u << (mBits % 8));
        }
        return *this;
    }
    BitWriter& Long(int delta, int id) { return Put(delta, 4).Put(0, 1).Put(id, 5); }
    BitWriter& Short(int delta, int id) { return Put(delta, 4).Put(1, 1).Put(id, 1); }

    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
    int mBits = 0;
};

// An application of type App in a headless main window, with an input log that takes the whole
// screen and the focus.
template <typename App = Tesk::TeskAppBase> struct LoggedApp
{
    template <typename... Args>
    explicit LoggedApp(HeadlessBackend& backend, Args&&... args)
        : backend(backend), app(std::forward<Args>(args)...)
    {
        window = AttachMainWindow(backend, app);
        app.mMouseIn = true;
        app.mWidgetManager->SetViewRects(Tesk::Rect(0, 0, 640, 480), Tesk::Rect(0, 0, 640, 480));
        log.Resize(0, 0, 640, 480);
        app.mWidgetManager->AddWidget(&log);
        app.mWidgetManager->SetFocus(&log);
        // The stream's pointer starts at the origin.
        log.mLastX = 0;
        log.mLastY = 0;
    }
    // A recording application writes its file when destroyed; the tests write theirs themselves.
    ~LoggedApp()
    {
        app.mWidgetManager->RemoveAllWidgets(false, false);
        app.mRecordingDemo = false;
    }

    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        Tesk::TeskAppBase::WindowProc(window, message, wParam, lParam);
        app.ProcessQueuedMessages(false);
    }

    HeadlessBackend& backend;
    App app;
    InputLog log{app.mUpdateCount};
    HWND window = nullptr;
};

inline std::vector<uint8_t> StreamBytes(const Tesk::TeskAppBase& app)
{
    return std::vector<uint8_t>(app.mDemoBuffer.mData.begin(),
                                app.mDemoBuffer.mData.begin() + app.mDemoBuffer.GetByteCount());
}

} // namespace TeskTest
