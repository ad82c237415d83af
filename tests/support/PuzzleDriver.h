#pragma once

#include "PuzzleDriverHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{
class CEventListener;
class Graphics;
class KivFile;
class MemoryImage;
} // namespace Tesk

// Drives puzzles headless as the game screen does, on scenes compiled from descriptions: one
// screen per scene, each with at most one puzzle, frames drawn into a 1280 x 800 picture, input in
// screen pixels, leaving and entering screens, the hint button's skip and the puzzles' saved state.
// It works in the folder it is given, which it makes the working folder for its lifetime, over the
// game's own puzzle host and application (see PuzzleDriverHost). The game screen holds a record of
// each screen, changes screens, recharges the skip and acts on the hint button itself.
class PuzzleDriver
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    explicit PuzzleDriver(const std::string& root);
    ~PuzzleDriver();
    PuzzleDriver(const PuzzleDriver&) = delete;
    PuzzleDriver& operator=(const PuzzleDriver&) = delete;

    // Compiles a description into the folder and loads its scene as a new screen (the first
    // becomes the active one). -1 with error set when it does not compile or load.
    int AddScreen(const std::string& description, std::string& error);
    // Loads a scene compiled into the folder before as a new screen; -1 when it does not load.
    int LoadScreen(const std::string& sceneName);
    // The script step PUZZLE on a screen: nothing when the screen has a puzzle already; a name no
    // built class answers leaves it without one and logs a line. True in every case.
    bool RunPuzzleStep(int screen, const char* name);
    // The end of a game: every screen's puzzle is deleted.
    void DeletePuzzles();
    // Makes a puzzle the screen's own, as a PUZZLE step would, replacing none.
    void AttachPuzzle(int screen, std::unique_ptr<Tesk::CEventListener> puzzle);

    // One update of the active screen (elapsed in hundredths of a second), then one drawn frame.
    void Frame(float elapsed = 1.0f);
    void Update(float elapsed);
    void Draw();

    void MouseMove(int x, int y);
    void MouseDown(int x, int y, int clickCount = 1);
    void MouseUp(int x, int y, int clickCount = 1);
    void Click(int x, int y);
    // Down at the start, steps moves, up at the end.
    void Drag(int x0, int y0, int x1, int y1, int steps);
    // The game screen's change of screen: the active puzzle gets MouseUp at the last pointer (0),
    // the other one OnEnter.
    void EnterScreen(int screen);
    // The game screen's hint button, released over it: a skippable puzzle's skip, else a hint. The
    // number of reports the press ran ("SOLVED" and "SKIP" when Skip left them to the caller).
    int PressHint();
    // The UV lamp switched over on every screen; it follows the pointer.
    void ToggleUvLamp();

    // The script steps HIDE and SHOW on an object of the active screen; false when it is missing.
    bool Hide(const char* objectName);
    bool Show(const char* objectName);

    // Every puzzle's SaveState into the store file at path (its other keys kept), and LoadState.
    bool SaveState(const std::string& path);
    bool LoadState(const std::string& path);

    Tesk::CEventListener* Puzzle(int screen) const;
    Tesk::KivFile* Scene(int screen) const;
    int ActiveScreen() const { return mActive; }
    Tesk::MemoryImage& Picture() const { return *mPicture; }
    // A pixel (0xAARRGGBB) of the last frame drawn.
    std::uint32_t PixelAt(int x, int y) const;
    // The last frame drawn, row after row.
    std::vector<std::uint32_t> Pixels() const;
    PuzzleDriverHost& Host() { return mGame->Host(); }
    int UsedSkips() const;

    // A description without the objects of that name.
    static std::string WithoutObject(const std::string& description, const std::string& objectName);
    // The object names of a description, each once, in order.
    static std::vector<std::string> ObjectNames(const std::string& description);
    // The descriptions of the puzzle fixtures: file stem (the puzzle's name) and text.
    static std::vector<std::pair<std::string, std::string>> Fixtures(const std::string& folder);

private:
    struct Screen
    {
        std::unique_ptr<Tesk::KivFile> scene;
        std::unique_ptr<Tesk::CEventListener> puzzle;
    };

    std::string mRoot;
    std::string mPreviousFolder;
    std::unique_ptr<PuzzleDriverGame> mGame;
    std::vector<Screen> mScreens;
    std::unique_ptr<Tesk::MemoryImage> mPicture;
    std::unique_ptr<Tesk::Graphics> mGraphics;
    int mActive = 0;
    int mPointerX = 0;
    int mPointerY = 0;

    Tesk::CEventListener* ActivePuzzle() const;
    // The game screen's record of the screen takes its puzzle.
    void LendPuzzle(int screen);
    // The pointer, the harness's and the game screen's.
    void Point(int x, int y);
};
