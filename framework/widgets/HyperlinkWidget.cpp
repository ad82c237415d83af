/*
 * Draws a button's label centred with an underline of mUnderlineSize rows, and repaints whenever
 * the pointer enters or leaves, because the colour depends on mIsOver.
 */
#include "HyperlinkWidget.h"

#include "Font.h"
#include "Graphics.h"
#include "WidgetFonts.h"
#include "WidgetManager.h"

namespace Tesk
{

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    mWantsHandCursor = true;
}

HyperlinkWidget::~HyperlinkWidget() = default;

void HyperlinkWidget::Draw(Graphics* g)
{
    // The default font is made at the first draw if none was set.
    if (mFont == nullptr)
        mFont = CreateWidgetFont(mManager != nullptr ? mManager->mApp : nullptr, 10, kAnsiCharset);
    const int textWidth = mFont->GetStringWidth(mLabel);
    const int x = (mWidth - textWidth) / 2;
    // This is the text's baseline: a height of 20 and an ascent of 10 give 14, so the default
    // underline is at 17.
    const int y = (mFont->GetAscent() + mHeight) / 2 - 1;
    g->SetColor(mIsOver ? mOverColor : mColor);
    g->SetFont(mFont);
    g->DrawString(mLabel, x, y);
    for (int i = 0; i < mUnderlineSize; ++i)
        g->FillRect(x, y + mUnderlineOffset + i, textWidth, 1);
}

void HyperlinkWidget::MouseEnter()
{
    ButtonWidget::MouseEnter();
    MarkDirtyWithOverlaps();
}

void HyperlinkWidget::MouseLeave()
{
    ButtonWidget::MouseLeave();
    MarkDirtyWithOverlaps();
}

} // namespace Tesk
