/*
 * Turns presses, drags and holds on a track, a thumb and two arrow buttons into one scroll value
 * and hands that value to a ScrollListener. Input ends in SetValue, which limits the value through
 * ClampValue, reports it and marks the bar for redrawing. Drawing and hit testing go the other way
 * and derive the thumb's place from the value, the maximum and the page size. The direction has to
 * be set before ResizeScrollbar, which lays out the buttons by it.
 */
#include "ScrollbarWidget.h"

#include "Graphics.h"
#include "ScrollListener.h"
#include "ScrollbuttonWidget.h"

namespace Tesk
{

namespace
{

// Counted in calls of Update for the track and in calls of ButtonHeld for the arrows.
constexpr int kRepeatDelay = 25;
constexpr int kTrackRepeatRestart = 20;

const Color kTrackColor(232, 232, 232);
const Color kTrackPressedColor(48, 48, 48);

} // namespace

// Starts disabled because maximum and page size are both 0, which leaves nothing to scroll. The
// button ids come back in ButtonPress and ButtonHeld, where 0 steps back and any other id steps
// forward.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(new ScrollbuttonWidget(0, this, 0)), mDownButton(new ScrollbuttonWidget(1, this, 0)), mId(id),
      mListener(listener)
{
    SetDisabled(true);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget()
{
    RemoveAllWidgets(true, false);
}

void ScrollbarWidget::ShowAll(bool visible)
{
    SetVisible(visible);
    mUpButton->SetVisible(visible);
    mDownButton->SetVisible(visible);
}

// Switching this on hides the bar at once; the next ClampValue shows it again if there is
// something to scroll.
void ScrollbarWidget::SetInvisibleIfNoScroll(bool on)
{
    mInvisibleIfNoScroll = on;
    if (on)
        ShowAll(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue)
{
    mMaxValue = maxValue;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

// Reports even when the value did not change. A value out of range is reported twice: with maximum
// 100 and page 10, setting 95 makes ClampValue report 90, and then 90 is reported here again.
void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    if (mListener != nullptr)
        mListener->ScrollPosition(mId, mValue);
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::ResizeScrollbar(int x, int y, int w, int h)
{
    Resize(x, y, w, h);
    if (mHorizontal)
    {
        mUpButton->Resize(0, 0, h, h);
        mDownButton->Resize(w - h, 0, h, h);
    }
    else
    {
        mUpButton->Resize(0, 0, w, w);
        mDownButton->Resize(0, h - w, w, w);
    }
}

// True within one unit of the end, so a fractional value just short of it still counts.
bool ScrollbarWidget::AtBottom()
{
    return mMaxValue - mPageSize - mValue <= 1;
}

void ScrollbarWidget::GoToBottom()
{
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

void ScrollbarWidget::DrawBox(Graphics* g, int x, int y, int w, int h)
{
    g->SetColor(Color(212, 212, 212));
    g->FillRect(x, y, w, h);
    g->SetColor(Color::White);
    g->FillRect(x + 1, y + 1, w - 2, 1);
    g->FillRect(x + 1, y + 1, 1, h - 2);
    g->SetColor(Color::Black);
    g->FillRect(x, y + h - 1, w, 1);
    g->FillRect(x + w - 1, y, 1, h);
    g->SetColor(Color(132, 132, 132));
    g->FillRect(x + 1, y + h - 2, w - 2, 1);
    g->FillRect(x + w - 2, y + 1, 1, h - 2);
}

// The buttons are square, so their width is also their length along a vertical bar.
int ScrollbarWidget::GetTrackSize()
{
    return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth;
}

int ScrollbarWidget::GetThumbSize()
{
    // Nothing to scroll, or no track, leaves no thumb (and no division by a zero maximum).
    if (mMaxValue <= mPageSize || GetTrackSize() <= 0)
        return 0;
    // The thumb takes the share of the track that the page takes of the content: track 168, page
    // 10 and maximum 100 give 16.8, rounded to 17. Below 8 pixels it stops shrinking.
    int size = static_cast<int>(GetTrackSize() * mPageSize / mMaxValue + 0.5);
    return size < 8 ? 8 : size;
}

int ScrollbarWidget::GetThumbPosition()
{
    const int range = GetTrackSize() - GetThumbSize();
    // With nothing to scroll, or no room to move, the thumb rests at the start of the track.
    if (mMaxValue <= mPageSize || range <= 0)
        return mUpButton->mWidth;
    // With track 168, thumb 17, page 10 and maximum 100, value 45 gives 151 * 45 / 90 = 75.5,
    // rounded to 76, plus the button's width.
    return static_cast<int>(range * mValue / (mMaxValue - mPageSize) + 0.5) + mUpButton->mWidth;
}

void ScrollbarWidget::ClampValue()
{
    const double old = mValue;
    // The upper limit goes first: a page larger than the content makes it negative, and the second
    // test then brings the value back to 0.
    if (mValue > mMaxValue - mPageSize)
        mValue = mMaxValue - mPageSize;
    if (mValue < 0.0)
        mValue = 0.0;
    const bool canScroll = mMaxValue > mPageSize;
    SetDisabled(!canScroll);
    mUpButton->SetDisabled(!canScroll);
    mDownButton->SetDisabled(!canScroll);
    if (mInvisibleIfNoScroll)
        ShowAll(canScroll);
    // Tells the listener when a smaller maximum or a larger page moved the value, as no SetValue
    // call is involved there.
    if (mValue != old && mListener != nullptr)
        mListener->ScrollPosition(mId, mValue);
}

// The inverse of GetThumbPosition: pos counts from the widget's edge, button included. It needs no
// limits of its own, since SetValue clamps the result.
void ScrollbarWidget::SetThumbPosition(int pos)
{
    const int range = GetTrackSize() - GetThumbSize();
    if (range <= 0 || mMaxValue <= mPageSize)
        return;
    SetValue((mMaxValue - mPageSize) * (pos - mUpButton->mWidth) / range);
}

int ScrollbarWidget::ThumbCompare(int x, int y)
{
    const int p = mHorizontal ? x : y;
    const int pos = GetThumbPosition();
    if (p < pos)
        return -1;
    if (p >= pos + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mTrackPressed == 0)
        return;
    const int wanted = mTrackPressed == 1 ? -1 : 1;
    // Paging stops once the thumb reaches the pointer or passes it; otherwise it would jump back
    // and forth around it.
    if (ThumbCompare(mLastX, mLastY) != wanted)
    {
        mTrackPressed = 0;
        MarkDirty();
        return;
    }
    // The first repeat comes on the 25th update after the press. Restarting at 20 makes the later
    // ones come every 5 updates.
    if (++mTrackRepeatCount >= kRepeatDelay)
    {
        SetValue(mValue + wanted * mPageSize);
        mTrackRepeatCount = kTrackRepeatRestart;
    }
}

void ScrollbarWidget::Draw(Graphics* g)
{
    if (GetTrackSize() <= 0)
        return;
    const int size = GetThumbSize();
    const int pos = GetThumbPosition();
    const int length = mHorizontal ? mWidth : mHeight;
    g->SetColor(mTrackPressed == 1 ? kTrackPressedColor : kTrackColor);
    if (mHorizontal)
        g->FillRect(0, 0, pos, mHeight);
    else
        g->FillRect(0, 0, mWidth, pos);
    if (size > 0)
    {
        if (mHorizontal)
            DrawBox(g, pos, 0, size, mHeight);
        else
            DrawBox(g, 0, pos, mWidth, size);
    }
    g->SetColor(mTrackPressed == 2 ? kTrackPressedColor : kTrackColor);
    if (mHorizontal)
        g->FillRect(pos + size, 0, length - pos - size, mHeight);
    else
        g->FillRect(0, pos + size, mWidth, length - pos - size);
}

void ScrollbarWidget::MouseButtonDown(int x, int y, int, int)
{
    if (mDisabled)
        return;
    switch (ThumbCompare(x, y))
    {
    case -1:
        SetValue(mValue - mPageSize);
        mTrackPressed = 1;
        mTrackRepeatCount = 0;
        break;
    case 0:
        mThumbGrabbed = true;
        // The drag is measured from this starting point and not from the last move, so rounding
        // does not add up.
        mGrabThumbPos = GetThumbPosition();
        mGrabX = x;
        mGrabY = y;
        break;
    default:
        SetValue(mValue + mPageSize);
        mTrackPressed = 2;
        mTrackRepeatCount = 0;
        break;
    }
    mLastX = x;
    mLastY = y;
}

void ScrollbarWidget::MouseButtonUp(int, int, int, int)
{
    mTrackPressed = 0;
    mThumbGrabbed = false;
    MarkDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    if (mThumbGrabbed)
        SetThumbPosition(mHorizontal ? mGrabThumbPos + x - mGrabX : mGrabThumbPos + y - mGrabY);
    mLastX = x;
    mLastY = y;
}

void ScrollbarWidget::ButtonPress(int id)
{
    mArrowRepeatCount = 0;
    SetValue(id != 0 ? mValue + 1 : mValue - 1);
}

void ScrollbarWidget::ButtonClick(int) {}

void ScrollbarWidget::ButtonHeld(int id)
{
    if (++mArrowRepeatCount >= kRepeatDelay)
    {
        SetValue(id != 0 ? mValue + 1 : mValue - 1);
        // One below the limit, so after the first 24 calls every further call steps.
        mArrowRepeatCount = kRepeatDelay - 1;
    }
}

} // namespace Tesk
