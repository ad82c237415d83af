#pragma once

#include "DirectorPuzzleHost.h"
#include "GameApp.h"
#include "MenuDirectorServices.h"
#include "Player.h"
#include "RecordingSound.h"

#include <map>
#include <string>
#include <vector>

class PuzzleDriverHost;

// The game behind the harness's puzzles: a real application working in the harness's folder, its
// sounds taken by a recording sound manager that loads any file, the menu's director services over
// it and a Player with its game screen, whose panel is the demo game's built "gui_panel" (the
// harness owns the puzzles' scenes and puzzles and lends them to the game screen's records). The
// Player's puzzle host is the harness's recording one, so the game's own calls of it (the hint
// button's skip) are written down with the puzzles'.
struct PuzzleDriverGame
{
    explicit PuzzleDriverGame(const std::string& folder);
    ~PuzzleDriverGame();
    PuzzleDriverGame(const PuzzleDriverGame&) = delete;
    PuzzleDriverGame& operator=(const PuzzleDriverGame&) = delete;

    Tesk::ScreenSelect& Screens() { return *player.mScreenSelect; }
    PuzzleDriverHost& Host();

    Tesk::GameApp app;
    // Owned by the application.
    ShellTest::RecordingSoundManager* sounds;
    Tesk::MenuDirectorServices services{&app, nullptr};
    Tesk::Player player{&app, nullptr, &services};
};

// The game's own puzzle host over that game; every call made of it is also written to mCalls as
// one line ("SOLVED@scene", "sound HINT", "tip text", "cursor magnify", "dialog text", "log
// text"). A sound line names the file the game's sound manager was asked to play, less the sound
// folder, and only when it played.
class PuzzleDriverHost : public Tesk::DirectorPuzzleHost
{
public:
    explicit PuzzleDriverHost(PuzzleDriverGame& game);

    void FireScreenHandler(Tesk::KivFile* scene, const char* handlerName) override;
    void ShowTip(const std::string& text) override;
    void PlaySound(const char* name, float minVolume, float maxVolume) override;
    void SetCursorByName(const char* name) override;
    void ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found) override;
    void LogLine(const std::string& text) override;

    // The director's state the puzzles ask about, set in the Player and the application.
    void SetFlag(const std::string& name);
    void ClearFlags();
    void AddClue(const std::string& name);
    void RemoveClue(const std::string& name);
    void SetString(const std::string& id, const std::string& text);
    void SetStrings(const std::map<std::string, std::string>& texts);
    // Also how the harness draws: in 3D the lamps light their objects.
    void Set3D(bool on);
    // A click on an open text box: it closes as the game screen closes it.
    void CloseDialog();

    // The lines of one kind: those starting with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    // The "handler@scene" reports, in order.
    std::vector<std::string> Reports() const;

    Tesk::GameApp& App() { return mGame.app; }
    Tesk::ScreenSelect& Screens() { return mGame.Screens(); }

    std::vector<std::string> mCalls;

private:
    PuzzleDriverGame& mGame;
};
