/*
 * Draws a guide page's screenshots as a framed column and writes each one's place back into it,
 * which the guide's hover test reads later.
 */
#include "Graphics.h"
#include "Image.h"
#include "StrategyGuide.h"

namespace Tesk
{

namespace
{

constexpr int kShotStep = 110;

} // namespace

void DrawGuideShotColumn(Graphics* g, std::vector<GuideShot>& shots, int x, int y, int alpha)
{
    g->SetTintImages(true);
    for (GuideShot& shot : shots)
    {
        // A missing picture takes no room: the next one moves up into its place instead of leaving
        // a gap of kShotStep.
        if (shot.mPicture == nullptr)
            continue;
        g->SetColor(Color(255, 255, 255, alpha));
        g->DrawImageStretched(shot.mPicture.get(), x, y, GuideShot::kWidth, GuideShot::kHeight);
        shot.mX = x;
        shot.mY = y;
        g->SetColor(shot.mHovered != 0 ? Color(255, 100, 100, alpha) : Color(100, 100, 100, alpha));
        g->DrawRect(x, y, GuideShot::kWidth, GuideShot::kHeight);
        y += kShotStep;
    }
    g->SetTintImages(false);
}

} // namespace Tesk
