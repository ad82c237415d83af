#include "Color.h"
#include "DirectorServices.h"
#include "Graphics.h"
#include "Image.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// Pictures rest centred on this row.
constexpr int kRestY = 320;
// Seconds a picture rests unless clicked.
constexpr float kRestSeconds = 2;
constexpr float kSuspectTipSeconds = 5;

void AdvanceRest(std::uint8_t& pending, float& clock, float dt)
{
    clock += dt;
    if (clock > kRestSeconds)
        pending = 0;
}

// A clock counting down to 1 (then a rest begins) and on to 0 after the rest.
void AdvanceFlight(float& clock, std::uint8_t& pending, float& restClock, float dt)
{
    if (clock > 1)
    {
        clock -= dt;
        if (clock <= 1)
        {
            clock = 1;
            pending = 1;
            restClock = 0;
        }
    }
    else
        clock = std::max(0.0f, clock - dt);
}

// The picture at size percentage d centred on (cx, cy).
void DrawScaled(Graphics* g, Image* image, int cx, int cy, int d)
{
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    g->DrawImageStretched(image, cx - w * d / 200, cy - h * d / 200, w * d / 100, h * d / 100);
}

// The flight from the resting point into the diary button, p from 1 to 0.
void DrawIntoButton(Graphics* g, Image* image, const SceneObject& button, int screenWidth, float p)
{
    const int cx = static_cast<int>(static_cast<int>((screenWidth / 2 - button.mX) * p) + button.mX);
    const int cy = static_cast<int>(static_cast<int>((kRestY - button.mY) * p) + button.mY);
    DrawScaled(g, image, cx, cy, 10 + static_cast<int>(90 * p));
}

} // namespace

void ScreenSelect::UpdateClueAndSuspect(float dt)
{
    if (mClueClickPending)
        AdvanceRest(mClueClickPending, mClueClock, dt);
    else if (mSuspectClickPending)
        AdvanceRest(mSuspectClickPending, mSuspectClock, dt);

    if (mClueFlight > 0 && !mClueClickPending)
        AdvanceFlight(mClueFlight, mClueClickPending, mClueClock, dt);

    // The card waits while a clue is shown.
    if (mClueFlight <= 0 && mSuspectFlip > 0 && !mSuspectClickPending)
    {
        if (mSuspectFlip == 3)
        {
            TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
            if (app != nullptr)
                ShowTip(app->GetString("PERSONNEW") + app->GetString(mSuspectName), kSuspectTipSeconds);
        }
        AdvanceFlight(mSuspectFlip, mSuspectClickPending, mSuspectClock, dt);
    }
}

void ScreenSelect::DrawClueAndSuspect(Graphics* g)
{
    const int width = ScreenWidth();
    SceneObject* button = mDiaryButton;
    if (button == nullptr && mPanel != nullptr)
        button = mPanel->FindObject("DIARY");

    // Without a diary button there is nowhere to fly to: the flight out is not drawn.
    const float clue = mClueFlight;
    if (clue > 0 && mCluePicture != nullptr)
    {
        if (clue > 1)
        {
            const float f = 2 - clue;
            const int cx = mClueReturnX + static_cast<int>(f * (width / 2 - mClueReturnX));
            const int cy = mClueReturnY + static_cast<int>(f * (kRestY - mClueReturnY));
            DrawScaled(g, mCluePicture, cx, cy, 10 + static_cast<int>(90 * f));
        }
        else if (button != nullptr)
            DrawIntoButton(g, mCluePicture, *button, width, clue);
    }

    const float p = mSuspectFlip;
    if (p <= 0 || mSuspectFront == nullptr)
        return;
    if (p <= 1)
    {
        if (button != nullptr)
            DrawIntoButton(g, mSuspectFront, *button, width, p);
        return;
    }
    // The card turns about its upright axis: k is its width in percent.
    const int k = std::min(static_cast<int>(std::fabs(2 * p - 3) * 100), 100);
    Image* face = p > 1.5f ? mSuspectBack : mSuspectFront;
    if (face == nullptr)
        return;
    const bool fadingIn = p > 2.5f;
    if (fadingIn)
    {
        g->SetTintImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255 - (p - 2.5f) * 510)));
    }
    const int w = face->GetWidth();
    const int h = face->GetHeight();
    g->DrawImageStretched(face, width / 2 - w * k / 200, kRestY - h / 2, w * k / 100, h);
    if (fadingIn)
        g->SetTintImages(false);
}

} // namespace Tesk
