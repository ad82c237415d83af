#pragma once

namespace Tesk
{

// The scenes of the shell's dialogs. The options show the one with the gamma slider where the
// display can set its gamma, which a change of display mode may change.
constexpr const char* kNewGameScene = "NewGame";
constexpr const char* kDifficultyScene = "Difficulty";
constexpr const char* kProfileScene = "Profile";
constexpr const char* kOptionsScene = "options";
constexpr const char* kOptionsGammaScene = "options_gamma";
constexpr const char* kExtrasScene = "extra";
constexpr const char* kMessageBoxScene = "MessageBox";

constexpr const char* kShellDialogScenes[] = {kNewGameScene,   kDifficultyScene,   kProfileScene,
                                              kOptionsScene,   kOptionsGammaScene, kExtrasScene,
                                              kMessageBoxScene};

} // namespace Tesk
