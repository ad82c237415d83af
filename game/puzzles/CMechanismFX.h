#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

// A fire that grows over a skeleton hand while its screen is shown, with flickering flames on top.
// It takes no input and never reports.
class CMechanismFX : public Tesk::CEventListener
{
public:
    CMechanismFX(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;

private:
    PuzzleFrame mFrame;
    Tesk::SceneObject* mFire;
    // Without flames the fire still grows.
    Tesk::SceneObject* mFlames;
    // Half a unit per second of active screen time.
    float mTime = 0;
};
