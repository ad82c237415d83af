#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

// Watches the scene's ultraviolet lamp and reports "SOLVED" once the player shines it on the
// hidden mark of the dark room.
class CUVLamp : public Tesk::CEventListener
{
public:
    CUVLamp(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;

private:
    PuzzleFrame mFrame;
    Tesk::SceneObject* mDark;
    bool mSolved = false;
};
