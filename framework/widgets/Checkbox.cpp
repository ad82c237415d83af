/*
 * Draws a two-state box and flips its state on a mouse press or through SetChecked. Both routes
 * store the state, tell the listener if there is one, then request a redraw, and Draw picks its
 * mode from which images and rectangles are set.
 */
#include "Checkbox.h"

#include "CheckboxListener.h"
#include "Graphics.h"

namespace Tesk
{

Checkbox::Checkbox(Image* unchecked, Image* checked, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(unchecked), mCheckedImage(checked)
{
    mWantsHandCursor = true;
}

Checkbox::~Checkbox() = default;

void Checkbox::Draw(Graphics* g)
{
    // A zero-width mCheckedRect means no source rectangles are in use, so the two images are the
    // two states.
    if (mCheckedRect.mWidth == 0 && mCheckedImage != nullptr && mUncheckedImage != nullptr)
    {
        g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
        return;
    }
    if (mCheckedRect.mWidth != 0 && mUncheckedImage != nullptr)
    {
        g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
        return;
    }
    if (mCheckedImage != nullptr || mUncheckedImage != nullptr)
        return;
    const int w = mWidth;
    const int h = mHeight;
    g->SetColor(mOutlineColor);
    g->FillRect(0, 0, w, h);
    g->SetColor(mBackgroundColor);
    g->FillRect(1, 1, w - 2, h - 2);
    if (mChecked)
    {
        g->SetColor(mCheckColor);
        g->DrawLine(1, 1, w - 2, h - 2);
        g->DrawLine(w - 1, 1, 1, h - 2);
    }
}

void Checkbox::MouseButtonDown(int, int, int, int)
{
    // The state changes before the callback, so a listener that asks IsChecked sees the new value.
    mChecked = !mChecked;
    if (mListener != nullptr)
        mListener->CheckboxToggled(mId, mChecked);
    MarkDirty();
}

void Checkbox::SetChecked(bool checked, bool notify)
{
    mChecked = checked;
    if (notify && mListener != nullptr)
        mListener->CheckboxToggled(mId, checked);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return mChecked;
}

} // namespace Tesk
