#pragma once

#include "PuzzleHost.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A recording stand-in for the game behind the puzzles: every call it takes is written to mCalls
// as one line ("SOLVED@scene", "sound HINT", "tip text", "cursor magnify", "dialog text",
// "log text"); the director's answers come from its members.
class PuzzleDriverHost : public PuzzleHost
{
public:
    void FireScreenHandler(Tesk::KivFile* scene, const char* handlerName) override;
    bool AskDirector(PuzzleCondition condition, const char* name) override;
    void ShowTip(const std::string& text) override;
    void PlaySound(const char* name, float minVolume, float maxVolume) override;
    void SetCursorByName(const char* name) override;
    std::string GetString(const std::string& id) override;
    float GetPanelY() override { return mPanelY; }
    void ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found) override;
    bool IsDialogShown() override { return mDialogShown; }
    bool IsOverHud(int x, int y) override;
    bool Is3D() override { return mIs3D; }
    void LogLine(const std::string& text) override;

    // The lines of one kind: those starting with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    // The "handler@scene" reports, in order.
    std::vector<std::string> Reports() const;

    std::vector<std::string> mCalls;
    std::set<std::string> mFlags;
    std::set<std::string> mClues;
    std::map<std::string, std::string> mStrings;
    // The bottom panel's centre on a 1280 x 800 screen.
    float mPanelY = 735;
    bool mDialogShown = false;
    // Also how the harness draws: in 3D the lamps light their objects.
    bool mIs3D = false;
    // The HUD is the bottom 130 rows.
    int mHudTop = 670;
};
