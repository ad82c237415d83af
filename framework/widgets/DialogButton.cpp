/*
 * Draws a dialog button from its image and leaves clicks and state to ButtonWidget. With state
 * rectangles the box comes from the picture for disabled, pressed, hovered or normal, in that
 * order of precedence; without them one picture serves all states. The label goes on top, moved a
 * little while the button is held down.
 */
#include "DialogButton.h"

#include "Font.h"
#include "Graphics.h"
#include "WidgetFonts.h"
#include "WidgetManager.h"

namespace Tesk
{

namespace
{

const int kDialogButtonColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                       {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

} // namespace

DialogButton::DialogButton(Image* buttonImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mDialogButtonImage(buttonImage)
{
    mWantsHandCursor = true;
    SetColorsRGB(kDialogButtonColors, 6);
}

DialogButton::~DialogButton() = default;

void DialogButton::Draw(Graphics* g)
{
    if (mNoDraw)
        return;
    if (mDialogButtonImage == nullptr)
    {
        ButtonWidget::Draw(g);
        return;
    }
    if (!mLabel.empty() && mFont == nullptr)
        mFont = CreateWidgetFont(mManager != nullptr ? mManager->mApp : nullptr, 12, kDefaultCharset);
    bool down = IsButtonDown();
    Rect box(0, 0, mWidth, mHeight);
    if (mNormalRect.mWidth != 0)
    {
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0)
            g->DrawNineSlice(mDisabledRect, box, mDialogButtonImage);
        else if (down)
            g->DrawNineSlice(mDownRect, box, mDialogButtonImage);
        else if (mOverAlpha > 0)
        {
            // Mid-fade the normal picture lies below and the hover picture is blended over it;
            // mOverAlpha 0.5 gives alpha 127.
            if (mOverAlpha < 1)
                g->DrawNineSlice(mNormalRect, box, mDialogButtonImage);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            g->DrawNineSlice(mOverRect, box, mDialogButtonImage);
            g->SetTintImages(false);
        }
        else
            g->DrawNineSlice(mIsOver ? mOverRect : mNormalRect, box, mDialogButtonImage);
        // Moved after the box is drawn, so only the label shifts; the single-picture branch moves
        // first and shifts both.
        if (down)
            g->Translate(mTranslateX, mTranslateY);
    }
    else
    {
        if (down)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawNineSlice(box, mDialogButtonImage);
    }
    if (mFont != nullptr)
    {
        g->SetFont(mFont);
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        int ascent = mFont->GetAscent();
        int x = (mWidth - mFont->GetStringWidth(mLabel)) / 2 + mTextOffsetX;
        // With ascent 12, height 24, padding 1 and no offset, the baseline is (12 + 24 - 2 - 1 -
        // 1) / 2 = 16.
        int y = mTextOffsetY + (ascent + mHeight - ascent / 6 - mFont->GetAscentPadding() - 1) / 2;
        g->DrawString(mLabel, x, y);
    }
    if (down)
        g->Translate(-mTranslateX, -mTranslateY);
}

} // namespace Tesk
