#pragma once
// The menu fixture with the texts of the options and extras, the sounds they play,
// and a game whose display changes are recorded instead of made.

#include "MenuFixture.h"

#include <array>
#include <string>
#include <vector>

namespace ShellTest
{

// SwitchScreenMode only records its arguments (windowed, 3D, force) and takes the window mode.
class DisplayRecordingApp : public Tesk::GameApp
{
public:
    using Tesk::GameApp::GameApp;

    void SwitchScreenMode(bool windowed, bool is3D, bool force) override
    {
        mSwitches.push_back({windowed, is3D, force});
        mIsWindowed = windowed;
    }

    std::vector<std::array<bool, 3>> mSwitches;
};

class ExtrasFixture : public MenuFixture
{
public:
    ExtrasFixture();

    // Start, then the texts of the options and extras.
    void StartWithTexts();
    DisplayRecordingApp& Display() { return static_cast<DisplayRecordingApp&>(App()); }
    // Moves to the object's centre, presses and releases there.
    void ClickObject(Tesk::CEventListener& target, const Tesk::KivFile& scene, const char* object);
    // Data/SG/guide.xml of the tree.
    void WriteGuide(const std::string& xml);
};

} // namespace ShellTest
