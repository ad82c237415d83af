#pragma once
// The base of every element of the widget tree: visibility, a colour table, disabling, focus and
// hover state, the input slots the manager calls (coordinates relative to the widget), hit-test
// margins, and text and number drawing helpers.

#include <string>
#include <vector>

#include "Color.h"
#include "Insets.h"
#include "WidgetContainer.h"

namespace Tesk
{

class Font;
class Image;

// Lets Widget::DrawString and Widget::DrawWordWrapped interpret colour codes; off by default.
extern bool gWidgetColorCodesOn;

// Bits of Widget::Layout, applied from the lowest upwards.
enum WidgetLayoutFlags
{
    LAY_SameWidth = 0x1,
    LAY_SameHeight = 0x2,
    LAY_SetLeft = 0x10,
    LAY_SetTop = 0x20,
    LAY_SetWidth = 0x40,
    LAY_SetHeight = 0x80,
    LAY_Above = 0x100,
    LAY_Below = 0x200,
    LAY_Right = 0x400,
    LAY_Left = 0x800,
    LAY_SameLeft = 0x1000,
    LAY_SameRight = 0x2000,
    LAY_SameTop = 0x4000,
    LAY_SameBottom = 0x8000,
    LAY_GrowToRight = 0x10000,
    LAY_GrowToLeft = 0x20000,
    LAY_GrowToTop = 0x40000,
    LAY_GrowToBottom = 0x80000,
    LAY_HCenter = 0x100000,
    LAY_VCenter = 0x200000,
};

class Widget : public WidgetContainer
{
public:
    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mInsets;
    bool mWantsHandCursor = false;
    bool mWantsFocus = false;
    Widget* mPrevTabWidget = nullptr;
    Widget* mNextTabWidget = nullptr;

    Widget() = default;
    // A widget still in a parent's list is removed from it (and so detached) first.
    ~Widget() override;

    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;

    virtual void ZOrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const int rows[][4], int count);
    virtual void SetColorsRGB(const int rows[][3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool on);
    virtual void ResizeRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOverlayLayer(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char ch);
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    virtual void MouseButtonDown(int x, int y, int button, int clickCount);
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseButtonUp(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUpAt(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    virtual bool IsPointVisible(int x, int y);
    virtual Rect DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, Color textColor,
                                          Color shadowColor, const Point& shadowOffset);
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text);
    virtual int DrawString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                           bool draw, int offset, int length);
    virtual int DrawWordWrapped(Graphics* g, const Rect& box, const std::string& text, int lineSpacing,
                                int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing);
    virtual int CountDigits(int value);
    virtual void DrawNumberFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing);
    virtual bool Contains(int x, int y);
    virtual Rect GetInsetRect();

    void DetachFromManager();
    // Requests an overlay; ignored while the widget is not attached.
    void DeferOverlay(int priority);
    void Layout(int flags, Widget* other, int dx, int dy, int dw, int dh);
};

} // namespace Tesk
