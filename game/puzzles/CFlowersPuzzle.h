#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>
#include <vector>

// Twenty potted flowers with three petals each: the player finds the two that carry the same
// three kinds of petal, in three stages with more kinds each time. The puzzle draws the flowers
// from the scene's petal and pot pictures.
class CFlowersPuzzle : public Tesk::CEventListener
{
public:
    static constexpr int kFlowers = 20;
    static constexpr int kPetalKinds = 10;

    struct FlowerEntry
    {
        // Three decimal digits, each a petal kind.
        int code;
        // Degrees, -20 to 19.
        int tilt;
    };

    CFlowersPuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    std::string GetInstructions() override;

    // The same three digits (the last three of each) in any order.
    static bool SameDigits(int a, int b);
    // Where flower index stands, in scene pixels.
    static int FlowerX(int index);
    static int FlowerY(int index);

    int Stage() const { return mStage; }
    const std::vector<FlowerEntry>& Flowers() const { return mFlowers; }

private:
    PuzzleFrame mFrame;
    std::vector<FlowerEntry> mFlowers;
    int mStage = 0;
    int mSelected = -1;
    int mMatched = -1;
    // Grows while the player looks; counts down while a found pair shrinks away.
    float mBlink = 0;
    bool mPairFound = false;
    bool mReported = false;
    std::array<Tesk::SceneObject*, kPetalKinds> mPetals{};
    Tesk::SceneObject* mPot;

    void NewStage();
    void DrawCaption(Tesk::Graphics* g);
    void DrawFlower(Tesk::Graphics* g, int x, int y, int code, int tilt, float scale, int grey);
};
