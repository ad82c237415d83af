/*
 * Keeps the puzzle's state in a PlaceGraph and copies it onto scene pictures. The constructor
 * links the graph in its solved arrangement and then scrambles it. MouseDown turns a click on a
 * base or a spider into a node number and starts a crawl from it. Update advances the crawl,
 * repositions the pictures from the graph on each frame, and announces the solution when a
 * finished move reports it.
 */
#include "CColorSpiders.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// A link of -1 is an unused slot. Each link is listed from both of its ends, as 0 names 7 and 7
// names 0, so edit them in pairs.
struct NodeSetup
{
    int angle;
    std::array<int, 3> links;
};

constexpr NodeSetup kNodeSetup[CColorSpiders::kNodes] = {
    {270, {7, 5, 3}}, {0, {4, 6, -1}},   {45, {3, 6, -1}},  {90, {2, 0, 4}},
    {135, {3, 1, 7}}, {180, {7, 0, -1}}, {225, {1, 2, -1}}, {315, {0, 4, 5}},
};

// The same every time: each node in turn pushes its spider into the empty node next to it.
constexpr int kScrambleOrder[] = {3, 2, 6, 1, 4, 7, 5, 0};

} // namespace

CColorSpiders::CColorSpiders(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CColorSpiders", scene, host)
{
    for (int n = 0; n < kNodes; ++n)
    {
        NodeView& view = mNodes[static_cast<std::size_t>(n)];
        view.angle = kNodeSetup[n].angle;
        std::string number = std::to_string(n);
        // Node 0 is the empty node's: no spider belongs there.
        view.spider = n == 0 ? mFrame.Find("S0") : mFrame.Require(("S" + number).c_str());
        view.glow = mFrame.Require(("F" + number).c_str());
        view.base = mFrame.Require(("B" + number).c_str());
        if (view.glow != nullptr)
            view.glow->mFlags |= 0x02;
        PlaceGraph::Place& place = mGraph.mPlaces[static_cast<std::size_t>(n)];
        place.identity = n;
        place.content = n;
        std::copy(kNodeSetup[n].links.begin(), kNodeSetup[n].links.end(), place.links.begin());
    }
    // This must follow the loop above, which fills the graph with every spider at home. Spider 3
    // first crawls to node 0 and at the end on to node 5; node 3 receives spider 2, and node 0 is
    // empty again. No spider is left at home.
    for (int node : kScrambleOrder)
        mGraph.CommitMove(node);
}

// Spider n's picture is stored with node n, its home, wherever it stands now. Number 0 means empty
// and may have no picture, so it must not be passed.
void CColorSpiders::PlaceSpider(int spider, float x, float y, float rotation)
{
    Tesk::SceneObject* picture = mNodes[static_cast<std::size_t>(spider)].spider;
    picture->mX = x;
    picture->mY = y;
    picture->mRotation = rotation;
    picture->InvalidateQuad();
}

void CColorSpiders::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    mClock += elapsed * 0.01f;
    // At 2 degrees per hundredth of a second the whole turn takes 1.8 seconds, then the spiders
    // rest at 360, which looks like 0.
    if (mSolved)
        mSpin = std::min(mSpin + 2.0f * elapsed, 360.0f);
    for (int n = 0; n < kNodes; ++n)
    {
        const NodeView& view = mNodes[static_cast<std::size_t>(n)];
        int spider = mGraph.mPlaces[static_cast<std::size_t>(n)].content;
        // Empty node 0 also counts as matched, because its content is 0, so its glow pulses along
        // with those of spiders that are home.
        if (spider == n)
            // The pulse reaches 256, which would read as transparent; it is held at full.
            view.glow->mAlpha =
                std::min(255.0f, 128.0f + std::fabs(128.0f * std::sin(mClock * (mSolved ? 20.0f : 4.0f))));
        else
            view.glow->mAlpha = std::max(0.0f, view.glow->mAlpha - 4.0f * elapsed);
        if (spider != 0)
            PlaceSpider(spider, view.base->mX, view.base->mY,
                        360.0f - static_cast<float>(view.angle) + mSpin);
    }
    if (!mGraph.IsMoving())
        return;
    PlaceGraph::MoveStep move = mGraph.Advance(elapsed * 0.01f);
    const NodeView& from = mNodes[static_cast<std::size_t>(move.from)];
    const NodeView& to = mNodes[static_cast<std::size_t>(move.to)];
    if (move.finished)
    {
        mSolved = move.solved;
        // The loop above ran before Advance and used the earlier contents, so the spider is set on
        // its new node here rather than one frame late.
        PlaceSpider(move.piece, to.base->mX, to.base->mY, 360.0f - static_cast<float>(to.angle));
        if (mSolved)
            mFrame.FireScreenHandler("SOLVED");
        return;
    }
    float p = move.progress;
    // Angles are blended as plain numbers: from 315 to 0 a spider turns the long way round.
    PlaceSpider(move.piece, from.base->mX + p * (to.base->mX - from.base->mX),
                from.base->mY + p * (to.base->mY - from.base->mY),
                360.0f - (static_cast<float>(from.angle) + static_cast<float>(to.angle - from.angle) * p));
}

void CColorSpiders::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert() || mGraph.IsMoving())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    const Tesk::SceneObject* clicked = mScene->mObjects[static_cast<std::size_t>(index)].get();
    for (int n = 0; n < kNodes; ++n)
    {
        const NodeView& view = mNodes[static_cast<std::size_t>(n)];
        if (clicked == view.base)
        {
            mFrame.PlaySound("glass_click");
            mGraph.StartMove(n);
            return;
        }
        // Here n is a spider's number, not a node's, so the graph is asked where it stands. Right
        // after the scramble, clicking spider 2 starts a move from node 3.
        if (n != 0 && clicked == view.spider)
        {
            int node = mGraph.PlaceOf(n);
            if (node < 0)
                continue;
            mFrame.PlaySound("glass_click");
            mGraph.StartMove(node);
            return;
        }
    }
}

bool CColorSpiders::CanSkip()
{
    return !mSolved && !mFrame.IsInert();
}

bool CColorSpiders::Skip()
{
    // The handler is not fired here; Update only sees the flag and starts the closing turn and the
    // faster pulse.
    mSolved = true;
    return false;
}

std::string CColorSpiders::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("COLOR_SPIDERS") : std::string();
}
