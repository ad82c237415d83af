#include "CTelescope.h"

#include "Image.h"
#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneText.h"

#include <algorithm>

namespace
{

struct Arrow
{
    const char* released;
    const char* pressed;
};

// In direction order: up, down, right, left.
constexpr Arrow kArrows[] = {{"UU", "UP"}, {"DU", "DP"}, {"RU", "RP"}, {"LU", "LP"}};

// The spot of the picture that solves it, in the picture's own position.
constexpr float kSpotX = 958;
constexpr float kSpotY = 367;

} // namespace

CTelescope::CTelescope(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CTelescope", scene, host), mWall(mFrame.Require("WALL"))
{
    for (const Arrow& arrow : kArrows)
        mFrame.Require(arrow.released);
    if (mFrame.IsInert())
        return;
    // The wall's own picture file in the scene's folder bounds the panning: a frame of the sheet
    // does not say how far the view may go.
    mScene->OwnPicture(*mWall);
    for (const Arrow& arrow : kArrows)
        mScene->HideObjectsByPrefix(arrow.pressed, false);
}

float CTelescope::SpotX()
{
    return kSpotX;
}

float CTelescope::SpotY()
{
    return kSpotY;
}

void CTelescope::MouseDown(int x, int y, int)
{
    if (mFrame.IsInert() || mDirection != -1)
        return;
    const char* name = mFrame.NameAt(x, y);
    for (int i = 0; i < 4; ++i)
    {
        if (!Tesk::SceneText::EqualsNoCase(name, kArrows[i].released))
            continue;
        mScene->HideObjectsByPrefix(kArrows[i].released, false);
        mScene->ShowObjectsByPrefix(kArrows[i].pressed, false);
        mDirection = i;
        mFrame.PlaySound("telescope");
        return;
    }
}

void CTelescope::MouseUp(int, int, int)
{
    if (mFrame.IsInert())
        return;
    mDirection = -1;
    for (const Arrow& arrow : kArrows)
        mScene->HideObjectsByPrefix(arrow.pressed, false);
    for (const Arrow& arrow : kArrows)
        mScene->ShowObjectsByPrefix(arrow.released, false);
}

void CTelescope::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert() || mDirection == -1)
        return;
    // The picture moves against the direction the player looks.
    float step = 1.5f * elapsed;
    switch (mDirection)
    {
    case 0:
        mWall->mY += step;
        break;
    case 1:
        mWall->mY -= step;
        break;
    case 2:
        mWall->mX -= step;
        break;
    default:
        mWall->mX += step;
        break;
    }
    mWall->InvalidateQuad();
    if (mWall->mImage == nullptr)
        return;
    // The picture always covers the view from 0 to 640 across and 0 to 480 down.
    int halfWidth = mWall->mImage->GetWidth() / 2;
    int halfHeight = mWall->mImage->GetHeight() / 2;
    mWall->mX =
        std::min(std::max(mWall->mX, static_cast<float>(640 - halfWidth)), static_cast<float>(halfWidth));
    mWall->mY =
        std::min(std::max(mWall->mY, static_cast<float>(480 - halfHeight)), static_cast<float>(halfHeight));
    float dx = mWall->mX - kSpotX;
    float dy = mWall->mY - kSpotY;
    if (!mSolved && dx * dx + dy * dy < 10000)
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}
