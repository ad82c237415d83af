#pragma once
// A drawn scrollbar: a track, a thumb and two arrow buttons, horizontal or vertical. It keeps a
// value between 0 and the content size minus the page size and reports every value to its
// listener; holding the track pages and holding an arrow steps, both with auto-repeat.

#include "ButtonListener.h"
#include "Widget.h"

namespace Tesk
{

class ScrollListener;
class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener
{
public:
    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mInvisibleIfNoScroll = false;
    int mId;
    double mValue = 0.0;
    double mMaxValue = 0.0;
    double mPageSize = 0.0;
    bool mHorizontal = false;
    bool mThumbGrabbed = false;
    int mGrabThumbPos = 0;
    int mGrabX = 0;
    int mGrabY = 0;
    // 0 none, 1 the track before the thumb, 2 the track after it.
    int mTrackPressed = 0;
    int mTrackRepeatCount = 0;
    int mArrowRepeatCount = 0;
    int mLastX = 0;
    int mLastY = 0;
    ScrollListener* mListener;

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    virtual void SetInvisibleIfNoScroll(bool on);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    virtual void ResizeScrollbar(int x, int y, int w, int h);
    virtual bool AtBottom();
    virtual void GoToBottom();
    virtual void DrawBox(Graphics* g, int x, int y, int w, int h);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void ClampValue();
    virtual void SetThumbPosition(int pos);
    virtual int ThumbCompare(int x, int y);

    void ButtonPress(int id) override;
    void ButtonClick(int id) override;
    void ButtonHeld(int id) override;

private:
    void ShowAll(bool visible);
};

} // namespace Tesk
