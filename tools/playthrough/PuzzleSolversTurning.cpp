// The puzzles of pieces turned about their centres by dragging: pictures set upright, rings
// brought to one angle; and the telescope's view panned by holding its arrows.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CDiskJigsaw.h"
#include "CPictureTurn.h"
#include "CRingPuzzle.h"
#include "CTelescope.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace PlayThrough
{
namespace
{

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// The angle from a to b, in -180..180.
float Towards(float a, float b)
{
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    if (delta <= -180.0f)
        delta += 360.0f;
    return delta;
}

// A point of the piece that no other object covers, on a circle around its centre: the radius and
// the angle (degrees); false when the piece shows nowhere.
bool GrabPoint(PuzzleHand& hand, Tesk::SceneObject& piece, int& radius, float& angle)
{
    // Null once the close-up has closed.
    Tesk::KivFile* scene = hand.Scene();
    if (scene == nullptr)
        return false;
    for (radius = 400; radius >= 10; radius -= 10)
        for (angle = 0; angle < 360.0f; angle += 15.0f)
        {
            Point at = FromScene(hand, piece.mX + static_cast<float>(radius) * std::cos(angle * kRadians),
                                 piece.mY + static_cast<float>(radius) * std::sin(angle * kRadians));
            int index = scene->HitTest(at.x, at.y, 0);
            if (index >= 0 && scene->mObjects[static_cast<std::size_t>(index)].get() == &piece)
                return true;
        }
    return false;
}

// Drags the piece round until it shows target (within the few degrees the snap takes back), then
// lets it snap.
bool TurnPiece(PuzzleHand& hand, Tesk::SceneObject& piece, float target)
{
    int radius = 0;
    float angle = 0;
    if (!GrabPoint(hand, piece, radius, angle))
        return false;
    auto pointer = [&](float degrees) {
        return FromScene(hand, piece.mX + static_cast<float>(radius) * std::cos(degrees * kRadians),
                         piece.mY + static_cast<float>(radius) * std::sin(degrees * kRadians));
    };
    Point start = pointer(angle);
    hand.Move(start.x, start.y);
    hand.Down(start.x, start.y);
    hand.Frames(1);
    // Which way the piece turns with the pointer, from a small first step.
    constexpr float kStep = 5.0f;
    float before = piece.mRotation;
    angle += kStep;
    Point probe = pointer(angle);
    hand.Move(probe.x, probe.y);
    hand.Frames(1);
    float sense = Towards(before, piece.mRotation) < 0 ? -1.0f : 1.0f;
    for (int step = 0; step < 80 && std::fabs(Towards(piece.mRotation, target)) > 2.0f; ++step)
    {
        float left = Towards(piece.mRotation, target) * sense;
        angle += std::fabs(left) < kStep ? left : (left < 0 ? -kStep : kStep);
        Point at = pointer(angle);
        hand.Move(at.x, at.y);
        hand.Frames(1);
    }
    Point end = pointer(angle);
    hand.Up(end.x, end.y);
    hand.Frames(1);
    return true;
}

// Each piece of the prefix turned to target, one after the other while the puzzle is unsolved.
bool TurnAll(PuzzleHand& hand, const char* prefix, float target)
{
    Tesk::KivFile* scene = hand.Scene();
    std::vector<Tesk::SceneObject*> pieces;
    for (unsigned i = 0; i < scene->mObjects.size(); ++i)
        if (std::string(scene->GetObjectName(i)).rfind(prefix, 0) == 0)
            pieces.push_back(scene->mObjects[i].get());
    if (pieces.empty())
        return false;
    for (int pass = 0; pass < 3 && !hand.Solved(); ++pass)
        for (Tesk::SceneObject* piece : pieces)
        {
            if (hand.Solved())
                return true;
            if (piece->mRotation != target && !TurnPiece(hand, *piece, target))
                return false;
            // The piece snaps at 100 degrees a second.
            hand.Frames(30);
        }
    return true;
}

bool SolvePictures(PuzzleHand& hand)
{
    return Live<CPictureTurn>(hand) != nullptr && TurnAll(hand, "PIC_", 0);
}

bool SolveRings(PuzzleHand& hand)
{
    return Live<CRingPuzzle>(hand) != nullptr && TurnAll(hand, "RING_", 0);
}

bool SolveDisk(PuzzleHand& hand)
{
    return Live<CDiskJigsaw>(hand) != nullptr && TurnAll(hand, "RING_", 0);
}

// Holds an arrow until the view's spot comes near the middle on its axis.
bool SolveTelescope(PuzzleHand& hand)
{
    Tesk::SceneObject* wall = FindObject(hand, "WALL");
    // Without its own picture the view pans without bounds and never finds the spot.
    if (Live<CTelescope>(hand) == nullptr || wall == nullptr || wall->mImage == nullptr)
        return false;
    auto hold = [&](const char* arrow, const std::function<bool()>& there) {
        Tesk::SceneObject* button = FindObject(hand, arrow);
        if (button == nullptr)
            return false;
        Point at = ScreenPoint(hand, *button);
        hand.Move(at.x, at.y);
        hand.Down(at.x, at.y);
        bool reached = WaitUntil(hand, there, 3000);
        hand.Up(at.x, at.y);
        hand.Frames(1);
        return reached || hand.Solved();
    };
    constexpr float kNear = 50.0f;
    float spotX = CTelescope::SpotX();
    float spotY = CTelescope::SpotY();
    if (std::fabs(wall->mX - spotX) > kNear &&
        !hold(wall->mX < spotX ? "LU" : "RU", [&] { return std::fabs(wall->mX - spotX) <= kNear; }))
        return false;
    return hand.Solved() ||
           hold(wall->mY < spotY ? "UU" : "DU", [&] { return std::fabs(wall->mY - spotY) <= kNear; });
}

} // namespace

std::vector<SolverEntry> TurningSolvers()
{
    return {
        {"PictureTurn", &SolvePictures},
        {"ring", &SolveRings},
        {"diskjigsaw", &SolveDisk},
        {"telescope", &SolveTelescope},
    };
}

} // namespace PlayThrough
