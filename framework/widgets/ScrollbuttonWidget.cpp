/*
 * Draws a scrollbar's arrow button as a bevelled box, or a flat outlined one while pressed, with a
 * triangle built from four bars. The id and the arrow type choose the triangle's direction; clicks
 * are left to ButtonWidget.
 */
#include "ScrollbuttonWidget.h"

#include "Graphics.h"

namespace Tesk
{

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int type)
    : ButtonWidget(id, listener), mArrowType(type)
{
}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

void ScrollbuttonWidget::Draw(Graphics* g)
{
    const int w = mWidth;
    const int h = mHeight;
    const bool pressed = IsButtonDown();
    g->SetColor(Color(212, 212, 212));
    g->FillRect(0, 0, w, h);
    if (pressed)
    {
        g->SetColor(Color(132, 132, 132));
        g->DrawRect(0, 0, w - 1, h - 1);
    }
    else
    {
        g->SetColor(Color::White);
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(Color::Black);
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(Color(132, 132, 132));
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }
    g->SetColor(mDisabled ? Color(132, 132, 132) : Color::Black);
    // A pressed button draws its triangle one pixel further right and down.
    const int p = pressed ? 1 : 0;
    if (mHorizontal || mArrowType == 3 || mArrowType == 4)
    {
        const bool right = mId != 0 && mArrowType != 3;
        for (int i = 0; i < 4; ++i)
        {
            // The bars are 1, 3, 5 and 7 pixels long. With w 16 and not pressed, a left arrow runs
            // from its tip at x 6 to its base at 9; a right arrow has its tip at 9.
            int x = right ? (w - 4) / 2 + p + 3 - i : (w - 4) / 2 + p + i;
            g->FillRect(x, h / 2 - i - (1 - p), 1, 2 * i + 1);
        }
    }
    else
    {
        const bool down = mId != 0 && mArrowType != 1;
        for (int i = 0; i < 4; ++i)
        {
            int y = down ? (h - 4) / 2 + p + 3 - i : (h - 4) / 2 + p + i;
            g->FillRect(w / 2 - i - (1 - p), y, 2 * i + 1, 1);
        }
    }
}

} // namespace Tesk
