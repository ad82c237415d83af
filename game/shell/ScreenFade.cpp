/*
 * Draws a black cover that thins as a counter rises: Update advances it, Draw turns it into alpha,
 * and Restart returns it to full black.
 */
#include "ScreenFade.h"

#include "Color.h"
#include "GameApp.h"
#include "Graphics.h"

namespace Tesk
{

ScreenFade::ScreenFade(GameApp* app) : mApp(app) {}

void ScreenFade::Update(float elapsed)
{
    mProgress += 10.0f * elapsed;
}

void ScreenFade::Restart(const void* requester)
{
    if (requester != nullptr && mProgress >= 300)
        mProgress = 0;
}

void ScreenFade::Draw(Graphics* g)
{
    if (mProgress >= 800)
        return;
    g->SetTintImages(true);
    // At 400 the alpha is 127; the return above keeps it from going negative.
    g->SetColor(Color(0, 0, 0, static_cast<int>((1.0f - mProgress / 800.0f) * 255.0f)));
    g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
}

} // namespace Tesk
