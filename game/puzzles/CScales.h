#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

// A beam balance with five weights of unseen masses, carried between their start places, the two
// pans and five target places; five weights on the targets in order of falling mass solve it.
// It plays only while "TARGET_MAGNET" is hidden.
class CScales : public Tesk::CEventListener
{
public:
    CScales(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    // Sets the weights on their targets; the caller reports, and the puzzle once more a second later.
    bool Skip() override;
    std::string GetInstructions() override;

private:
    struct Place
    {
        int weight = -1;
        int x = 0;
        int y = 0;
    };

    static constexpr int kWeights = 5;
    static constexpr int kPlaces = 12;
    static constexpr int kLeftPan = 10;
    static constexpr int kRightPan = 11;

    PuzzleFrame mFrame;
    // Seconds until the places are tested, after a drop.
    float mSettle = 0;
    bool mSolved = false;
    int mCarried = -1;
    int mOrigin = -1;
    Place mPlaces[kPlaces];
    Tesk::SceneObject* mPictures[kWeights] = {};
    Tesk::SceneObject* mLeft;
    Tesk::SceneObject* mRight;
    Tesk::SceneObject* mBar;
    Tesk::SceneObject* mLow;
    Tesk::SceneObject* mUp;
    Tesk::SceneObject* mMagnet;
    float mAngle = 0;
    float mSpeed = 0;
    float mSink = 0;
    float mLastTarget = 0;

    bool Active();
    bool TargetsInOrder() const;
    void Sink(float elapsed);
    void SwingBeam(float elapsed);
};
