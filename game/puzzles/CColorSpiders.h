#pragma once

#include "CEventListener.h"
#include "PlaceGraph.h"
#include "PuzzleFrame.h"

#include <array>

// A web of eight nodes with seven coloured spiders, each of which belongs on one node; a spider
// next to the empty node crawls into it when clicked, turning to face the web's centre.
class CColorSpiders : public Tesk::CEventListener
{
public:
    static constexpr int kNodes = 8;

    CColorSpiders(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    // Which spider stands on each node, and the running crawl.
    const PlaceGraph& Graph() const { return mGraph; }

private:
    struct NodeView
    {
        // Degrees; the direction a spider on this node faces.
        int angle = 0;
        // The spider that belongs here (none on node 0), its glow and the node's base.
        Tesk::SceneObject* spider = nullptr;
        Tesk::SceneObject* glow = nullptr;
        Tesk::SceneObject* base = nullptr;
    };

    PuzzleFrame mFrame;
    PlaceGraph mGraph{kNodes, 0};
    std::array<NodeView, kNodes> mNodes;
    bool mSolved = false;
    float mClock = 0;
    // Degrees the spiders have turned after the solution, up to one whole turn.
    float mSpin = 0;

    void PlaceSpider(int spider, float x, float y, float rotation);
};
