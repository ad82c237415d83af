/*
 * Supplies the widget and the font that make the manager's and text view's behaviour visible to
 * tests. The widget turns each input event into a short string in a log that several widgets can
 * share, so the order between widgets can be compared as one list. Painting is checked by pixels
 * instead: Draw fills a solid colour and may queue overlays, which are logged when they are
 * painted. The font has fixed measurements, so positions can be worked out by hand.
 */
#pragma once
// Widgets and a font for the widget tests: every event a widget receives is written to a shared
// log, and a widget paints its whole rectangle in its own colour.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Color.h"
#include "Font.h"
#include "Graphics.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace TeskTest
{

using EventLog = std::vector<std::string>;

// Blits of opaque pictures may round a channel by one.
inline bool NearColor(std::uint32_t a, std::uint32_t b)
{
    // Channels are compared one at a time as signed values, so 0x10 and 0x11 match, 0x10 and 0x12
    // do not, and a difference cannot borrow from the next channel.
    for (int shift = 0; shift < 32; shift += 8)
    {
        int ca = static_cast<int>((a >> shift) & 0xFF);
        int cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > 1 || cb - ca > 1)
            return false;
    }
    return true;
}

class LogWidget : public Tesk::Widget
{
public:
    // The log is not owned and must outlive the widget.
    LogWidget(EventLog* log, std::string name, int x, int y, int w, int h,
              Tesk::Color fill = Tesk::Color(0, 0, 0))
        : mLog(log), mName(std::move(name)), mFill(fill)
    {
        Resize(x, y, w, h);
    }

    void Add(const std::string& event) { mLog->push_back(mName + ":" + event); }
    static std::string Pos(int x, int y)
    {
        return std::string("(").append(std::to_string(x)).append(",").append(std::to_string(y)).append(")");
    }

    void Update() override
    {
        Widget::Update();
        if (mLogUpdates)
            Add("update");
        if (mOnUpdate)
            mOnUpdate();
    }
    void Draw(Tesk::Graphics* g) override
    {
        g->SetColor(mFill);
        g->FillRect(0, 0, mWidth, mHeight);
        // Priority 1 is queued before priority 2 whatever their values, which lets a test tell
        // sorting from plain queue order.
        if (mOverlayPriority1 != kNoOverlay)
            DeferOverlay(mOverlayPriority1);
        if (mOverlayPriority2 != kNoOverlay)
            DeferOverlay(mOverlayPriority2);
    }
    void DrawOverlayLayer(Tesk::Graphics* g, int priority) override
    {
        Add("overlay" + std::to_string(priority));
        // The red channel carries the priority, 5 giving 200, so a pixel shows which overlay came
        // last. Priorities 0 to 6 keep it within 255.
        g->SetColor(Tesk::Color(priority * 40, 0, 255));
        g->FillRect(0, 0, 4, 4);
    }
    void MouseMove(int x, int y) override { Add("move" + Pos(x, y)); }
    void MouseDrag(int x, int y) override { Add("drag" + Pos(x, y)); }
    void MouseButtonDown(int x, int y, int button, int count) override
    {
        // Gives, for example, "down(3,3)0/2" for a double click with button 0.
        Add("down" + Pos(x, y) + std::to_string(button) + "/" + std::to_string(count));
    }
    void MouseButtonUp(int x, int y, int button, int count) override
    {
        Add("up" + Pos(x, y) + std::to_string(button) + "/" + std::to_string(count));
    }
    void MouseEnter() override { Add("enter"); }
    void MouseLeave() override { Add("leave"); }
    void MouseWheel(int delta) override { Add("wheel" + std::to_string(delta)); }
    void KeyDown(int key) override
    {
        // Logged before the base call, because the base handles Tab by moving the focus;
        // "keydown9" must come ahead of the "lostfocus" it causes.
        Add("keydown" + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Add("keyup" + std::to_string(key)); }
    // Written as a number, so that Tab appears as "char9" and not as an invisible character.
    void KeyChar(char ch) override { Add("char" + std::to_string(static_cast<int>(ch))); }
    void GotFocus() override
    {
        Widget::GotFocus();
        Add("gotfocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Add("lostfocus");
    }

    // Means no overlay. 0 cannot serve for this, since it is a usable priority.
    static constexpr int kNoOverlay = -1000;
    EventLog* mLog;
    std::string mName;
    Tesk::Color mFill;
    bool mLogUpdates = false;
    int mOverlayPriority1 = kNoOverlay;
    int mOverlayPriority2 = kNoOverlay;
    std::function<void()> mOnUpdate;
};

// Every character is 6 pixels wide; strings are drawn as one filled box per character.
class TestFont : public Tesk::Font
{
public:
    TestFont()
    {
        mAscent = 10;
        mAscentPadding = 2;
        mHeight = 14;
        mLineSpacingOffset = 1;
    }
    // Counts each byte, colour codes included, so a caller that wants them to take no width must
    // leave them out itself.
    int GetStringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Tesk::Graphics* g, int x, int y, const std::string& text, const Tesk::Color&,
                    const Tesk::Rect&) override
    {
        // y is the baseline: boxes fill the 10 rows above it. They are 5 wide at a step of 6, so a
        // one-pixel gap shows the background. The colour is the one already set on the graphics;
        // the colour and rectangle arguments are ignored.
        for (size_t i = 0; i < text.size(); ++i)
            g->FillRect(x + 6 * static_cast<int>(i), y - mAscent, 5, mAscent);
    }
    Tesk::Font* Duplicate() override { return new TestFont(*this); }
};

} // namespace TeskTest
