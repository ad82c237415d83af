/*
 * Builds the credits roll from numbered strings and draws it inside the message box's panel.
 * DrawCredits takes the total height from CreditRollHeight, which fills mCreditLines on first use,
 * and turns mCreditsProgress into the y of the first line. The height sum and the drawing walk the
 * lines in the same steps, so a change of spacing belongs in both.
 */
#include "BigMessage.h"

#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "Image.h"
#include "ResourceIds.h"
#include "TextHelpers.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// The heading that stands for the studio logo.
const char kLogoMarker[] = "#quenrow";

} // namespace

void BigMessage::BuildCreditLines()
{
    // The empty entries at both ends also mean that mCreditLines is never empty once built, so
    // CreditRollHeight builds it just once even when no string has text.
    mCreditLines.push_back(CreditLine());
    // Even numbers are headings, the odd number after each its names: i = 4 reads CREDITS_4 and
    // CREDITS_5.
    for (int i = 0; i < 100; i += 2)
    {
        CreditLine line{mGameApp->GetString(FormatString("CREDITS_%d", i)),
                        mGameApp->GetString(FormatString("CREDITS_%d", i + 1))};
        if (!line.mHeading.empty() || !line.mNames.empty())
            mCreditLines.push_back(line);
    }
    mCreditLines.push_back(CreditLine());
}

int BigMessage::CreditRollHeight()
{
    if (mCreditLines.empty())
        BuildCreditLines();
    const int logoStep = mCreditsLogo != nullptr ? mCreditsLogo->GetHeight() + 50 : 0;
    int total = 0;
    for (const CreditLine& line : mCreditLines)
    {
        // An entry with both parts adds 150, names alone 50, an empty entry -50. Ten full entries
        // without the logo, between the two empty ones, give 1500 - 100 + 768 = 2168.
        if (!line.mHeading.empty())
            total += (line.mHeading == kLogoMarker ? logoStep : 0) + 50;
        else
            total -= 50;
        if (!line.mNames.empty())
            total += 100;
    }
    return total + 768;
}

void BigMessage::DrawCredits(Graphics* g)
{
    if (mCreditsProgress >= 1)
        return;
    const int W = mGameApp->mWidth;
    const int H = mGameApp->mHeight;
    const int bh = mPanel != nullptr ? GetFrameHeight(mPanel->mFrame) : 0;
    const int panelY = mPanel != nullptr ? static_cast<int>(mPanel->mY) : 0;
    g->SetColor(Color(255, 255, 255));
    g->SetClipRect(0, static_cast<int>(panelY - (bh - 150) / 2), W, bh - 200);
    Image* logo = mCreditsLogo.get();
    const int logoStep = logo != nullptr ? logo->GetHeight() + 50 : 0;
    const int total = CreditRollHeight();
    // The roll rests at 300 until progress passes 0.05, then moves up. With total 2000 and
    // progress 0.55, y is about 300 - 1000 = -700.
    int y = 300 + std::min(0, static_cast<int>(-total * (mCreditsProgress - 0.05f)));
    const Color colour(255, 255, 255, 255 - static_cast<int>(mFade * 255.0f / 500.0f));
    for (const CreditLine& line : mCreditLines)
    {
        if (!line.mHeading.empty())
        {
            const bool isLogo = logo != nullptr && line.mHeading == kLogoMarker;
            if (y <= 767)
            {
                g->SetColor(colour);
                if (isLogo)
                {
                    g->SetTintImages(true);
                    g->DrawImage(logo, W / 2 - logo->GetWidth() / 2 + 10, y);
                }
                else if (FONT_CORVANEMEDIUM != nullptr)
                {
                    g->SetFont(FONT_CORVANEMEDIUM);
                    int width = g->GetStringWidth(line.mHeading);
                    g->DrawColorCodedString(line.mHeading, W / 2 + 10 - width / 2, y);
                    g->FillRect(W / 2 - width / 2 + 10, y + 2, width, 1);
                }
            }
            y += (isLogo ? logoStep : 0) + 50;
        }
        else
            y -= 50;
        if (!line.mNames.empty())
        {
            if (y <= 767 && FONT_CORVANEMEDIUM != nullptr)
            {
                g->SetColor(colour);
                g->SetFont(FONT_CORVANEMEDIUM);
                g->DrawColorCodedString(line.mNames, W / 2 + 10 - g->GetStringWidth(line.mNames) / 2, y);
            }
            y += 100;
        }
    }
    // Lifts the clip again, or the pause shade and the cursor drawn later would be cut to the
    // panel.
    g->SetClipRect(0, 0, W, H);
}

} // namespace Tesk
