// The puzzles of things carried by the pointer: a key led through its channel, pins lifted to
// heights found by feel, and picture pieces carried home and turned with the right button.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CBeetlePuzzle.h"
#include "CChain.h"
#include "CPicklock.h"
#include "CScales.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace PlayThrough
{
namespace
{

// The key held at the channel's start and led along its centre line in short steps.
bool SolveChain(PuzzleHand& hand)
{
    CChain* chain = dynamic_cast<CChain*>(hand.Puzzle());
    if (chain == nullptr || chain->Vertices().size() < 2)
        return false;
    const std::vector<ChainPoint>& vertices = chain->Vertices();
    Point start =
        FromScene(hand, static_cast<float>(vertices.front().x), static_cast<float>(vertices.front().y));
    hand.Move(start.x, start.y);
    hand.Down(start.x, start.y);
    hand.Frames(1);
    Point at = start;
    for (std::size_t i = 1; i < vertices.size() && !hand.Solved(); ++i)
    {
        const ChainPoint& a = vertices[i - 1];
        const ChainPoint& b = vertices[i];
        constexpr int kStep = 8;
        int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)) / kStep);
        for (int s = 1; s <= steps && !hand.Solved(); ++s)
        {
            at = FromScene(hand, static_cast<float>(a.x + (b.x - a.x) * s / steps),
                           static_cast<float>(a.y + (b.y - a.y) * s / steps));
            hand.Move(at.x, at.y);
            hand.Frames(1);
        }
    }
    hand.Up(at.x, at.y);
    hand.Frames(1);
    return true;
}

// Each pin in turn lifted one to four steps until it stays set; a wrong height drops them all,
// and the heights found before are set again.
bool SolvePicklock(PuzzleHand& hand)
{
    CPicklock* lock = dynamic_cast<CPicklock*>(hand.Puzzle());
    if (lock == nullptr)
        return false;
    constexpr int kPins = 5;
    constexpr int kLevel = 30;
    std::vector<int> found;
    auto lift = [&](int pin, int steps) {
        Tesk::SceneObject* bar = FindObject(hand, ("BAR" + std::to_string(pin + 1)).c_str());
        if (bar == nullptr)
            return false;
        Point from = ScreenPoint(hand, *bar);
        hand.Move(from.x, from.y);
        hand.Down(from.x, from.y);
        hand.Frames(1);
        hand.Move(from.x, from.y - steps * kLevel);
        hand.Frames(20);
        hand.Up(from.x, from.y - steps * kLevel);
        // The others fall back before the next pin is taken.
        hand.Frames(40);
        return true;
    };
    for (int tries = 0; tries < 40 && !hand.Solved() && found.size() < kPins; ++tries)
    {
        std::size_t pin = found.size();
        if (lock->PinsSet() != pin)
        {
            for (std::size_t again = 0; again < pin; ++again)
                if (!lift(static_cast<int>(again), found[again]))
                    return false;
            if (lock->PinsSet() != pin)
                return false;
        }
        for (int steps = 1; steps <= 4 && !hand.Solved(); ++steps)
        {
            if (!lift(static_cast<int>(pin), steps))
                return false;
            if (lock->PinsSet() > pin || hand.Solved())
            {
                found.push_back(steps);
                break;
            }
            for (std::size_t again = 0; again < pin; ++again)
                if (!lift(static_cast<int>(again), found[again]))
                    return false;
        }
    }
    return true;
}

// Each scattered piece picked where it shows, carried to its home, turned upright there with the
// right button and put down.
bool SolveBeetle(PuzzleHand& hand)
{
    if (dynamic_cast<CBeetlePuzzle*>(hand.Puzzle()) == nullptr)
        return false;
    Tesk::KivFile* scene = hand.Scene();
    constexpr int kPassive = 0x02;
    auto loose = [&](const Tesk::SceneObject& piece) {
        return piece.mKind == 0 && (piece.mFlags & kPassive) == 0 && piece.mHidden == 0;
    };
    for (int carry = 0; carry < 40 && !hand.Solved(); ++carry)
    {
        // The first loose piece, picked at a point where it lies on top.
        Tesk::SceneObject* piece = nullptr;
        Point grab{};
        for (const auto& object : scene->mObjects)
        {
            if (!loose(*object))
                continue;
            for (int dy = -40; dy <= 40 && piece == nullptr; dy += 20)
                for (int dx = -60; dx <= 60 && piece == nullptr; dx += 20)
                {
                    Point at = FromScene(hand, object->mX + static_cast<float>(dx),
                                         object->mY + static_cast<float>(dy));
                    int index = scene->HitTest(at.x, at.y, 0);
                    if (index >= 0 && scene->mObjects[static_cast<std::size_t>(index)].get() == object.get())
                    {
                        piece = object.get();
                        grab = at;
                    }
                }
            if (piece != nullptr)
                break;
        }
        // Every piece home: the finished picture fades in.
        if (piece == nullptr)
            return true;
        Point offset{grab.x - ScreenPoint(hand, *piece).x, grab.y - ScreenPoint(hand, *piece).y};
        Click(hand, grab);
        Point home = FromScene(hand, piece->mHomeX, piece->mHomeY);
        // A turn puts the piece's centre under the pointer; a piece carried unturned keeps the
        // offset it was picked at.
        bool turned = false;
        for (int turn = 0; turn < 4 && piece->mRotation != 0; ++turn)
        {
            hand.Move(home.x, home.y);
            hand.RightClick(home.x, home.y);
            hand.Frames(1);
            turned = true;
        }
        Point drop = turned ? home : Point{home.x + offset.x, home.y + offset.y};
        hand.Move(drop.x, drop.y);
        hand.Frames(1);
        Click(hand, drop);
    }
    return true;
}

// The balance's weights compared two at a time on the pans (the beam tips toward the heavier),
// then set on the targets heaviest first.
bool SolveScales(PuzzleHand& hand)
{
    if (dynamic_cast<CScales*>(hand.Puzzle()) == nullptr)
        return false;
    constexpr int kWeights = 5;
    std::vector<Tesk::SceneObject*> weights;
    std::vector<Tesk::SceneObject*> targets;
    for (int i = 1; i <= kWeights; ++i)
    {
        weights.push_back(FindObject(hand, ("S" + std::to_string(i)).c_str()));
        targets.push_back(FindObject(hand, ("T" + std::to_string(i)).c_str()));
    }
    Tesk::SceneObject* left = FindObject(hand, "LEFT");
    Tesk::SceneObject* right = FindObject(hand, "RIGHT");
    Tesk::SceneObject* bar = FindObject(hand, "BAR");
    if (std::count(weights.begin(), weights.end(), nullptr) +
                std::count(targets.begin(), targets.end(), nullptr) >
            0 ||
        left == nullptr || right == nullptr || bar == nullptr)
        return false;
    // Where each weight stands before it is weighed, to go back there.
    std::vector<Point> starts;
    for (Tesk::SceneObject* weight : weights)
        starts.push_back(ScreenPoint(hand, *weight));
    // A weight sits 60 pixels above its pan's centre.
    auto pan = [&](const Tesk::SceneObject& side) { return FromScene(hand, side.mX, side.mY - 60); };
    auto carry = [&](int weight, Point to) {
        Click(hand, ScreenPoint(hand, *weights[static_cast<std::size_t>(weight)]));
        hand.Move(to.x, to.y);
        Click(hand, to);
    };
    auto heavier = [&](int a, int b) {
        carry(a, pan(*left));
        carry(b, pan(*right));
        // The beam swings over a second or so.
        hand.Frames(150);
        bool leftDown = bar->mRotation > 0;
        carry(a, starts[static_cast<std::size_t>(a)]);
        carry(b, starts[static_cast<std::size_t>(b)]);
        return leftDown;
    };
    std::vector<int> order;
    for (int weight = 0; weight < kWeights; ++weight)
    {
        auto at = order.begin();
        while (at != order.end() && heavier(*at, weight))
            ++at;
        order.insert(at, weight);
    }
    for (std::size_t place = 0; place < order.size(); ++place)
        carry(order[place], ScreenPoint(hand, *targets[place]));
    return true;
}

} // namespace

std::vector<SolverEntry> DraggingSolvers()
{
    return {
        {"chain", &SolveChain},
        {"picklock", &SolvePicklock},
        {"beetle", &SolveBeetle},
        {"scales", &SolveScales},
    };
}

} // namespace PlayThrough
