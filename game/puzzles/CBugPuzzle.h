#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// An insect on a leaf whose six legs have two joints each: every click on a part of a leg bends
// that joint by 30 degrees, and the insect is freed when all twelve joints show one pose. Then
// the insect and the leaf slide up out of the picture.
class CBugPuzzle : public Tesk::CEventListener
{
public:
    static constexpr int kJoints = 12;

    CBugPuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    // A joint's picture name, the angle it shows once turned, the way it bends next, and the angle
    // the pose wants of it.
    static const char* JointName(int joint);
    int Angle(int joint) const { return mAngles[static_cast<std::size_t>(joint)]; }
    bool BendsUp(int joint) const { return mUpward[static_cast<std::size_t>(joint)]; }
    static int TargetAngle(int joint);

private:
    PuzzleFrame mFrame;
    // Degrees, -30, 0 or 30: what the joint shows once it has turned.
    std::array<int, kJoints> mAngles{};
    std::array<bool, kJoints> mUpward{};
    std::array<Tesk::SceneObject*, kJoints> mJoints{};
    Tesk::SceneObject* mLeaf;
    Tesk::SceneObject* mBug;
    bool mSolved = false;
    // Pixels the insect has moved up after the solution.
    float mSlid = 0;

    // Turns the joints towards their angles; with report, a pose that has come to rest and
    // matches the solution is reported.
    void Step(float elapsed, bool report);
};
