// The gear board: loose gears carried onto rods until a chain of meshing gears joins the red gear
// to the green one; the released message part is then clicked (the close-up's script finishes it).
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CGears.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace PlayThrough
{
namespace
{

// A centre and a radius are all that meshing depends on, so a Spot can stand for a gear on the
// board or for one only proposed. The search builds its candidates from a rod's position and a
// loose gear's radius and tests them before anything is carried.
struct Spot
{
    float x;
    float y;
    float radius;
};

// Two gears mesh when their teeth touch: their centres a little closer than their radii.
bool Mesh(const Spot& a, const Spot& b)
{
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    auto d2 = static_cast<long long>(dx * dx + dy * dy);
    // The lower bound keeps gears that overlap too deeply from counting as meshed. With radii 40
    // and 30 the reach is 68, so centres 60 apart mesh, while 70 is too far and 50 too close,
    // being under 53.
    auto reach = static_cast<long long>(a.radius + b.radius - 2);
    return d2<reach * reach&& static_cast<long long>(std::sqrt(static_cast<double>(d2)))> reach - 15;
}

// The whole chain is planned from positions and radii before the first click, so a missing board,
// end gear or chain returns false with the board untouched. True means that the message part was
// clicked, not that the puzzle has reported itself solved.
bool SolveGears(PuzzleHand& hand)
{
    CGears* board = dynamic_cast<CGears*>(hand.Puzzle());
    Tesk::KivFile* scene = hand.Scene();
    if (board == nullptr)
        return false;
    std::vector<Tesk::SceneObject*> rods;
    std::vector<std::pair<Tesk::SceneObject*, float>> loose;
    const GearInfo* red = board->FindGearByName("GEAR_RED");
    const GearInfo* green = board->FindGearByName("GEAR_GREEN");
    for (unsigned i = 0; i < scene->mObjects.size(); ++i)
    {
        const char* name = scene->GetObjectName(i);
        if (std::strncmp(name, "ROD_", 4) == 0)
            rods.push_back(scene->mObjects[i].get());
        else if (const GearInfo* gear =
                     std::strncmp(name, "GEAR_", 5) == 0 ? board->FindGearByName(name) : nullptr;
                 gear != nullptr && gear->fixed == 0)
            loose.emplace_back(gear->object, gear->radius);
    }
    if (red == nullptr || green == nullptr || rods.empty())
        return false;
    // Index g means the same gear in radii and in loose. The chain records only a radius for each
    // rod, so any loose gear of that size may fill the place later.
    std::vector<float> radii;
    for (const auto& [gear, radius] : loose)
        radii.push_back(radius);
    // The rods of the chain and the radius each needs, found by a depth-first search.
    std::vector<std::pair<std::size_t, float>> chain;
    // Two places of the same size need two separate gears, so each loose gear can be spent only
    // once on the current path.
    std::vector<bool> usedGear(radii.size(), false);
    // Here last is the gear most recently placed, at first the red one, and chain holds the path
    // so far. Success leaves chain filled as the calls return. The test for an empty chain means
    // that at least one loose gear must stand between red and green.
    std::function<bool(const Spot&)> extend = [&](const Spot& last) {
        if (!chain.empty() && Mesh(last, {green->object->mX, green->object->mY, green->radius}))
            return true;
        for (std::size_t r = 0; r < rods.size(); ++r)
        {
            bool taken = false;
            for (const auto& [rod, radius] : chain)
                taken = taken || rod == r;
            if (taken)
                continue;
            for (std::size_t g = 0; g < radii.size(); ++g)
            {
                Spot next{rods[r]->mX, rods[r]->mY, radii[g]};
                if (usedGear[g] || !Mesh(last, next))
                    continue;
                usedGear[g] = true;
                chain.emplace_back(r, radii[g]);
                if (extend(next))
                    return true;
                // A dead end gives back both the rod and the gear, so the next candidate starts
                // from the state this one found.
                chain.pop_back();
                usedGear[g] = false;
            }
        }
        return false;
    };
    if (!extend({red->object->mX, red->object->mY, red->radius}))
        return false;
    // Positions are read afresh at each call, so the answer follows every carry. A gear counts as
    // on a rod only when both coordinates are equal, and loose.size() stands for an empty rod.
    auto gearOn = [&](std::size_t rod) -> std::size_t {
        for (std::size_t g = 0; g < loose.size(); ++g)
            if (loose[g].first->mX == rods[rod]->mX && loose[g].first->mY == rods[rod]->mY)
                return g;
        return loose.size();
    };
    auto inChain = [&](std::size_t rod) {
        for (const auto& [r, radius] : chain)
            if (r == rod)
                return true;
        return false;
    };
    auto carry = [&](std::size_t gear, std::size_t rod) {
        Click(hand, ScreenPoint(hand, *loose[gear].first));
        Point to = ScreenPoint(hand, *rods[rod]);
        hand.Move(to.x, to.y);
        Click(hand, to);
    };
    // A spare rod must be outside the chain as well as empty, or the gear set aside would block a
    // place that has to be filled. It is looked up again for each gear, since the one before has
    // taken a rod.
    auto spareRod = [&]() -> std::size_t {
        for (std::size_t r = 0; r < rods.size(); ++r)
            if (!inChain(r) && gearOn(r) == loose.size())
                return r;
        return rods.size();
    };
    // Gears of the wrong size on the chain's rods make room first.
    for (const auto& [rod, radius] : chain)
        if (std::size_t gear = gearOn(rod); gear < loose.size() && loose[gear].second != radius)
        {
            std::size_t spare = spareRod();
            if (spare == rods.size())
                return false;
            carry(gear, spare);
        }
    for (const auto& [rod, radius] : chain)
    {
        if (gearOn(rod) < loose.size())
            continue;
        std::size_t source = loose.size();
        for (std::size_t g = 0; g < loose.size() && source == loose.size(); ++g)
        {
            // A gear already standing on a chain rod is passed over, because taking it would fill
            // one gap by opening another. Gears set aside on spare rods remain available.
            bool onChain = false;
            for (std::size_t r = 0; r < rods.size(); ++r)
                onChain = onChain || (inChain(r) && gearOn(r) == g);
            if (!onChain && loose[g].second == radius)
                source = g;
        }
        if (source == loose.size())
            return false;
        carry(source, rod);
    }
    // The green gear turns a second before the message part comes free.
    Tesk::SceneObject* message = FindObject(hand, "MESSAGE_PART");
    if (message == nullptr ||
        !WaitUntil(
            hand, [&] { return !message->IsPassive() && message->mInvisible == 0; }, 300))
        return false;
    Click(hand, ScreenPoint(hand, *message));
    return true;
}

} // namespace

std::vector<SolverEntry> GearSolvers()
{
    return {
        {"gears", &SolveGears},
    };
}

} // namespace PlayThrough
