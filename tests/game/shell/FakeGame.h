#pragma once
// A main menu double that reports a running game with settable values, installed as the Board's
// main menu for the life of the object.

#include "MainMenuBase.h"
#include "RunningGameView.h"

#include <string>

namespace ShellTest
{

class FakeGame : public Tesk::RunningGameView
{
public:
    bool IsFadeStepActive() override { return mFadeStep; }
    float GetRainAmount() override { return mRain; }
    int GetRainType() override { return mRainType; }
    bool IsTalkBoxUp() override { return mTalk; }
    bool HasCutScene() override { return mCutScene; }
    bool IsCutScenePassive() override { return mCutScenePassive; }
    int GetCutSceneMusicId() override { return mCutSceneMusic; }
    int& CutSceneMusicStarted() override { return mCutSceneStarted; }

    bool mFadeStep = false;
    float mRain = 0;
    int mRainType = 0;
    bool mTalk = false;
    bool mCutScene = false;
    bool mCutScenePassive = false;
    int mCutSceneMusic = -1;
    int mCutSceneStarted = 0;
};

// Records what reaches it; GetRunningGame gives gRunningGame.
class FakeMenu : public Tesk::MainMenuBase
{
public:
    void MouseMove(int x, int y) override
    {
        mEvents += "move " + std::to_string(x) + "," + std::to_string(y) + " ";
    }
    void MouseDown(int, int, int) override { mEvents += "down "; }
    void MouseUp(int, int, int) override { mEvents += "up "; }
    void KeyChar(char) override { mEvents += "char "; }
    void KeyDown(int) override { mEvents += "key "; }
    void Update(float) override { ++mUpdates; }
    void SaveOnExit() override { mEvents += "save "; }
    Tesk::RunningGameView* GetRunningGame() override { return gRunningGame; }

    std::string mEvents;
    int mUpdates = 0;
    static Tesk::RunningGameView* gRunningGame;
};

struct FakeMenuInstalled
{
    FakeMenuInstalled();
    ~FakeMenuInstalled();
};

// The menu the Board made, when it is a FakeMenu.
FakeMenu* MenuOf(Tesk::GameApp& app);

} // namespace ShellTest
