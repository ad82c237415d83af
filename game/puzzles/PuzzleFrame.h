#pragma once

#include "PuzzleHost.h"

#include <string>
#include <vector>

namespace Tesk
{
class KivFile;
class SceneObject;
} // namespace Tesk

// What every puzzle class holds besides its own state: its scene, its road to the game, checked
// lookups of the objects it needs, and its reports. The helpers keep no game state of their own.
class PuzzleFrame
{
public:
    // className names the puzzle in log lines.
    PuzzleFrame(const char* className, Tesk::KivFile* scene, PuzzleHost& host);

    Tesk::KivFile* Scene() const { return mScene; }
    PuzzleHost& Host() const { return mHost; }

    // The object the puzzle cannot work without. A missing one makes the puzzle inert (no input,
    // no report, nothing touched) and the first one missing is logged.
    Tesk::SceneObject* Require(const char* name);
    // An object the puzzle can do without; null when missing.
    Tesk::SceneObject* Find(const char* name) const;
    bool IsInert() const { return mInert; }

    // Called first in every Update: reports made while the puzzle was being built go out now,
    // when the screen owns the puzzle.
    void BeginUpdate();
    // Runs the "INIT" handler of the screen owning the scene.
    void FireScreenHandler(const char* handlerName);
    bool AskDirector(PuzzleCondition condition, const char* name);
    // The localised text of textId in the top banner.
    void ShowPuzzleTip(const char* textId);
    void PlaySound(const char* name, float minVolume = 1.0f, float maxVolume = 1.0f);
    std::string GetString(const char* id);

    // The topmost object hit at the screen point (radius 0), -1 for none, and its name.
    int HitTest(int x, int y) const;
    const char* NameAt(int x, int y) const;
    // Screen to scene coordinates.
    int SceneX(int x) const;
    int SceneY(int y) const;

    // The pointer as MouseMove last gave it, for the hover cursor drawn later.
    void TrackPointer(int x, int y);
    int PointerX() const { return mPointerX; }
    int PointerY() const { return mPointerY; }
    // The magnifier pointer over a button whose code the player has not learned.
    void ShowMagnifier();

private:
    const char* mClassName;
    Tesk::KivFile* mScene;
    PuzzleHost& mHost;
    bool mInert = false;
    bool mUpdated = false;
    std::vector<std::string> mPendingReports;
    int mPointerX = 0;
    int mPointerY = 0;
};
