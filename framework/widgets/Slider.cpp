/*
 * Maps a value from 0.0 to 1.0 to a thumb's place along a track and back again from the mouse. A
 * press on the thumb starts a drag, in which MouseDrag reports each change to the listener; a
 * press beside it moves the thumb without a drag, and the listener hears of that at the release.
 * SetValue itself does not notify. Either picture may be null, in which case it is not drawn.
 */
#include "Slider.h"

#include "AppCursor.h"
#include "Graphics.h"
#include "Image.h"
#include "SliderListener.h"

namespace Tesk
{

namespace
{

double Clamp01(double value)
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace

Slider::Slider(Image* track, Image* thumb, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(track), mThumbImage(thumb)
{
}

Slider::~Slider() = default;

int Slider::ThumbWidth() const
{
    return mThumbImage != nullptr ? mThumbImage->GetWidth() : 0;
}

int Slider::ThumbHeight() const
{
    return mThumbImage != nullptr ? mThumbImage->GetHeight() : 0;
}

// The value spreads over the room the thumb leaves free: width 200, thumb 20 and value 0.5 give x
// 90. Across the track the thumb is centred.
int Slider::ThumbX() const
{
    return mHorizontal ? static_cast<int>((mWidth - ThumbWidth()) * mValue) : (mWidth - ThumbWidth()) / 2;
}

int Slider::ThumbY() const
{
    return mHorizontal ? (mHeight - ThumbHeight()) / 2 : static_cast<int>((mHeight - ThumbHeight()) * mValue);
}

void Slider::SetValue(double value)
{
    mValue = Clamp01(value);
    MarkDirtyWithOverlaps();
}

// Draw fills no background, so whatever lies behind the pictures can show through.
bool Slider::HasTransparencies()
{
    return true;
}

void Slider::MouseLeave()
{
    // A drag goes on outside the widget and keeps its cursor.
    if (!mDragging)
        SetAppCursor(this, 0);
}

void Slider::MouseMove(int x, int y)
{
    const int tx = ThumbX();
    const int ty = ThumbY();
    const bool over = x >= tx && x < tx + ThumbWidth() && y >= ty && y < ty + ThumbHeight();
    SetAppCursor(this, over ? 2 : 0);
}

void Slider::MouseDown(int x, int y, int)
{
    const int p = mHorizontal ? x : y;
    const int thumbStart = mHorizontal ? ThumbX() : ThumbY();
    const int thumbSize = mHorizontal ? ThumbWidth() : ThumbHeight();
    const int length = mHorizontal ? mWidth : mHeight;
    if (p >= thumbStart && p < thumbStart + thumbSize)
    {
        mDragging = true;
        // Remembers where in the thumb it was grabbed, so that it does not jump to the pointer on
        // the first move.
        if (mHorizontal)
            mGrabOffsetX = x - thumbStart;
        else
            mGrabOffsetY = y - thumbStart;
        SetAppCursor(this, 2);
    }
    else if (length > 0)
        SetValue(static_cast<double>(p) / length);
}

void Slider::MouseUpAt(int, int)
{
    mDragging = false;
    SetAppCursor(this, 0);
    if (mListener != nullptr)
        mListener->SliderMoved(mId, mValue);
}

void Slider::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    const int range = mHorizontal ? mWidth - ThumbWidth() : mHeight - ThumbHeight();
    // A thumb as long as the widget has no room to move.
    if (range <= 0)
        return;
    const int offset = mHorizontal ? x - mGrabOffsetX : y - mGrabOffsetY;
    // With 180 pixels of room, a thumb grabbed 5 pixels in and dragged to 95 gives 90 / 180 = 0.5.
    // Beyond either end the value stays put, and the test below then sends no repeated reports.
    const double value = Clamp01(static_cast<double>(offset) / range);
    if (value == mValue)
        return;
    mValue = value;
    if (mListener != nullptr)
        mListener->SliderMoved(mId, value);
    MarkDirtyWithOverlaps();
}

void Slider::DrawTrack(Graphics* g)
{
    const int a = mHorizontal ? mTrackImage->GetWidth() / 3 : mTrackImage->GetWidth();
    const int b = mHorizontal ? mTrackImage->GetHeight() : mTrackImage->GetHeight() / 3;
    // A track picture too small to hold three cells has nothing to repeat.
    if (a <= 0 || b <= 0)
        return;
    // A copy, so that clipping the middle does not also cut off the end cell drawn through g.
    Graphics middle(*g);
    if (mHorizontal)
    {
        const int y0 = (mHeight - b) / 2;
        g->DrawImage(mTrackImage, 0, y0, Rect(0, 0, a, b));
        middle.IntersectClipRect(a, y0, mWidth - 2 * a, b);
        // Rounds up so the repeated cells fill the gap, and the clip cuts the last one: width 95
        // with cells of 10 gives 8 cells, from 10 to 90, cut at 85 where the end cell starts.
        const int count = (mWidth - a - 1) / a;
        for (int i = 1; i <= count; ++i)
            middle.DrawImage(mTrackImage, i * a, y0, Rect(a, 0, a, b));
        g->DrawImage(mTrackImage, mWidth - a, y0, Rect(2 * a, 0, a, b));
    }
    else
    {
        g->DrawImage(mTrackImage, 0, 0, Rect(0, 0, a, b));
        middle.IntersectClipRect(0, b, a, mHeight - 2 * b);
        const int count = (mHeight - b - 1) / b;
        for (int i = 1; i <= count; ++i)
            middle.DrawImage(mTrackImage, 0, i * b, Rect(0, b, a, b));
        g->DrawImage(mTrackImage, 0, mHeight - b, Rect(0, 2 * b, a, b));
    }
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr)
        DrawTrack(g);
    if (mThumbImage != nullptr)
        g->DrawImage(mThumbImage, ThumbX(), ThumbY());
}

} // namespace Tesk
