/*
 * Turns mouse events into listener calls and draws the button from its current state. Draw settles
 * the font, the pressed look and the label position, then hands over to picture or box drawing.
 * The hover fade is shared state: entering and leaving set where mOverAlpha starts, Update steps
 * it, and DrawImageMode uses it as the opacity of the hover picture.
 */
#include "ButtonWidget.h"

#include <algorithm>

#include "ButtonListener.h"
#include "Font.h"
#include "Graphics.h"
#include "WidgetFonts.h"
#include "WidgetManager.h"

namespace Tesk
{

namespace
{

// In order: label, hovered label, dark outer edge, light outer edge, inner shade and face. The
// drawing code refers to them by index, so the order matters.
const int kButtonColors[6][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                 {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

// Fade steps such as 0.1 do not add up to exactly 1 in binary; values this close count as the end.
constexpr double kFadeEpsilon = 1e-9;

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener)
{
    mHasAlpha = true;
    SetColorsRGB(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget()
{
    delete mFont;
}

void ButtonWidget::Update()
{
    Widget::Update();
    // Sent on every Update while the button is down with the pointer over it, not once per press.
    if (mIsDown && mIsOver && mListener != nullptr)
        mListener->ButtonHeld(mId);
    if (mIsOver)
    {
        if (mOverFadeInSpeed > 0 && mOverAlpha < 1)
        {
            // Landing on exactly 1 matters: below it, DrawImageMode still paints the normal
            // picture underneath.
            mOverAlpha += mOverFadeInSpeed;
            if (mOverAlpha > 1 - kFadeEpsilon)
                mOverAlpha = 1;
            MarkDirty();
        }
    }
    else if (!mIsDown && mOverAlpha > 0)
    {
        // A fade-out speed of 0 clears the highlight in one step. While the button is still held,
        // dragging the pointer off does not get here, so the highlight stays until release.
        mOverAlpha = mOverFadeOutSpeed > 0 ? mOverAlpha - mOverFadeOutSpeed : 0;
        if (mOverAlpha < kFadeEpsilon)
            mOverAlpha = 0;
        MarkDirty();
    }
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& srcRect, int x, int y)
{
    // A source rectangle with a width selects a part of mButtonImage, whichever picture was passed
    // in.
    if (srcRect.mWidth != 0)
        g->DrawImage(mButtonImage, x, y, srcRect);
    else
        g->DrawImage(image, x, y);
}

void ButtonWidget::DrawImageMode(Graphics* g, bool pressedLook, int labelX, int labelY)
{
    // Without a down picture, the hover or normal picture is shifted by one pixel to suggest the
    // press. The label moves by one pixel in each case.
    if (pressedLook)
    {
        if (HasDownImage())
            DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
        else if (HasOverImage())
            DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
        else if (HasNormalImage())
            DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
        g->SetColor(GetColor(1));
        g->DrawString(mLabel, labelX + 1, labelY + 1);
        return;
    }
    if (mDisabled && HasDisabledImage())
        DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
    else if (mOverAlpha > 0 && HasOverImage())
    {
        // During a partial fade the normal picture shows through from below; at full opacity the
        // hover picture is drawn alone.
        if (HasNormalImage() && mOverAlpha < 1)
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        g->SetTintImages(true);
        // The fade travels in the alpha of a white colour: 0.5 becomes 127.
        g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        g->SetTintImages(false);
    }
    else if ((mIsOver || mIsDown) && HasOverImage())
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
    else if (HasNormalImage())
        DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
    g->SetColor(GetColor(mIsOver ? 1 : 0));
    g->DrawString(mLabel, labelX, labelY);
}

void ButtonWidget::DrawBoxMode(Graphics* g, bool pressedLook, int labelX, int labelY)
{
    int w = mWidth;
    int h = mHeight;
    if (!mNoFrame)
    {
        g->SetColor(GetColor(5));
        g->FillRect(0, 0, w, h);
        // Swapping the dark and light edges turns the raised box into a sunken one.
        int topLeft = pressedLook ? 2 : 3;
        int bottomRight = pressedLook ? 3 : 2;
        g->SetColor(GetColor(topLeft));
        // The top and left strips stop one pixel short, leaving those corners to the other pair.
        // With a width of 80, the top covers columns 0 to 78 and the right strip takes column 79.
        g->FillRect(0, 0, w - 1, 1);
        g->FillRect(0, 0, 1, h - 1);
        g->SetColor(GetColor(bottomRight));
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(GetColor(4));
        if (pressedLook)
        {
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        }
        else
        {
            g->FillRect(1, h - 2, w - 2, 1);
            g->FillRect(w - 2, 1, 1, h - 2);
        }
    }
    int offset = pressedLook ? 1 : 0;
    g->SetColor(GetColor(mIsOver ? 1 : 0));
    g->DrawString(mLabel, labelX + offset, labelY + offset);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mNoDraw)
        return;
    // The default font is made only once there is text to draw; an empty label can leave mFont
    // null and the label position at 0, 0.
    if (mFont == nullptr && !mLabel.empty())
        mFont = CreateWidgetFont(mManager != nullptr ? mManager->mApp : nullptr, 10, kAnsiCharset);
    // Acts as an exclusive or: an inverted button looks pressed at rest and raised while held.
    bool pressedLook = IsButtonDown() != mInverted;
    int labelX = 0;
    int labelY = 0;
    if (mFont != nullptr)
    {
        int width = mFont->GetStringWidth(mLabel);
        if (mLabelJustify == 0)
            labelX = (mWidth - width) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - width;
        int ascent = mFont->GetAscent();
        // An ascent of 12 in a height of 30 gives (12 + 30 - 2 - 1) / 2 = 19.
        labelY = (ascent + mHeight - ascent / 6 - 1) / 2;
    }
    g->SetFont(mFont);
    // A hover or disabled picture alone does not select picture drawing; the box is drawn then.
    if (mButtonImage != nullptr || mDownImage != nullptr)
        DrawImageMode(g, pressedLook, labelX, labelY);
    else
        DrawBoxMode(g, pressedLook, labelX, labelY);
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasDisabledImage())
        MarkDirty();
}

void ButtonWidget::HoverChanged()
{
    // Skips the redraw when hovering cannot alter the look: not held, no hover picture and equal
    // label colours.
    if (mIsDown || HasOverImage() || GetColor(0) != GetColor(1))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade-in the alpha stays at 0, and DrawImageMode then draws the hover picture
    // untinted because mIsOver is set.
    if (mOverFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    HoverChanged();
    if (mListener != nullptr)
        mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    // Without a fade-out any leftover highlight is dropped at once. With one, an alpha of 0 is
    // raised to 1 so that a highlight shown without a fade-in still has something to fade from.
    if (mOverFadeOutSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverFadeOutSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;
    HoverChanged();
    if (mListener != nullptr)
        mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mListener != nullptr)
        mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseButtonDown(int, int, int, int clickCount)
{
    if (mListener != nullptr)
        mListener->ButtonPressWithCount(mId, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
}

void ButtonWidget::MouseButtonUp(int, int, int, int)
{
    // Releasing off the button, or while the application lacks focus, cancels the click, though
    // the press was already reported.
    if (mIsOver && mManager != nullptr && mManager->mAppHasFocus && mListener != nullptr)
        mListener->ButtonClick(mId);
    MarkDirty();
}

void ButtonWidget::MouseUp(int x, int y, int clickCount)
{
    Widget::MouseUp(x, y, clickCount);
}

void ButtonWidget::MouseUpAt(int, int) {}

// Keeps a duplicate, not the pointer passed in. After null, a later Draw with a non-empty label
// creates the default font again.
void ButtonWidget::SetFont(Font* font)
{
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsButtonDown()
{
    return mIsDown && mIsOver && !mDisabled;
}

} // namespace Tesk
