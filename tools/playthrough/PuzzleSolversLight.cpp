// The close-ups that are watched rather than played: the dark room searched with the ultraviolet
// lamp, and the mechanism's fire, which takes no input.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CMechanismFX.h"
#include "CUVLamp.h"
#include "KivFile.h"

namespace PlayThrough
{
namespace
{

// The lamp (switched on by the game's own control) swept across the room in rows close enough
// that its reach covers every point.
bool SolveDarkRoom(PuzzleHand& hand)
{
    Tesk::KivFile* scene = hand.Scene();
    if (dynamic_cast<CUVLamp*>(hand.Puzzle()) == nullptr || scene->mUvLampOn == 0)
        return false;
    // Rows and columns 120 pixels apart leave no point farther than 85 pixels from one of them.
    constexpr int kSpacing = 120;
    for (int y = kSpacing / 2; y < 800 && !hand.Solved(); y += kSpacing)
        for (int x = kSpacing / 2; x < 1280 && !hand.Solved(); x += kSpacing)
        {
            Point at = FromScene(hand, static_cast<float>(x), static_cast<float>(y));
            hand.Move(at.x, at.y);
            hand.Frames(1);
        }
    return true;
}

// The fire grows and never reports: the close-up's script ends it at a click on the hand, once
// the fire has been watched a while.
bool WatchMechanism(PuzzleHand& hand)
{
    if (dynamic_cast<CMechanismFX*>(hand.Puzzle()) == nullptr)
        return false;
    hand.Frames(100);
    Tesk::SceneObject* skeletonHand = FindObject(hand, "SKELETON_HAND");
    if (skeletonHand == nullptr)
        return false;
    Click(hand, ScreenPoint(hand, *skeletonHand));
    return true;
}

} // namespace

std::vector<SolverEntry> LightSolvers()
{
    return {
        {"uv_lamp", &SolveDarkRoom},
        {"MechanismFX", &WatchMechanism},
    };
}

} // namespace PlayThrough
