#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// Seven valves on seven pipes with pressure gauges: turning a valve toggles the pressure of two
// pipes, and the network is solved once every pipe is without pressure and its gauge has fallen
// back. It works only while the first valve's wheel is shown.
class CValves : public Tesk::CEventListener
{
public:
    static constexpr int kCount = 7;

    CValves(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    void OnEnter() override;
    std::string GetInstructions() override;

    // The two pipes a valve switches, and whether a pipe is under pressure (the lamp tells).
    static std::array<int, 2> PipesOf(int valve);
    bool UnderPressure(int pipe) const { return mPipes[static_cast<std::size_t>(pipe)].underPressure; }

private:
    struct Pipe
    {
        Tesk::SceneObject* lamp = nullptr;
        Tesk::SceneObject* needle = nullptr;
        Tesk::SceneObject* secondNeedle = nullptr;
        bool underPressure = false;
    };

    PuzzleFrame mFrame;
    std::array<Pipe, kCount> mPipes;
    std::array<Tesk::SceneObject*, kCount> mWheels{};
    std::array<bool, kCount> mOpen{};
    bool mSolved = false;
    float mClock = 0;

    bool IsActive() const;
    void TurnValve(int valve);
    void Animate(float elapsed);
};
