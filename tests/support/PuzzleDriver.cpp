/*
 * Drives scenes and their puzzles from test code around one small game object and an off-screen
 * picture. Descriptions are compiled and loaded as screens, a puzzle is created for or attached to
 * a screen, and updates, draws and pointer input then go to the active one. The driver owns scenes
 * and puzzles; the game's own screen list holds a record for each under the same index with
 * borrowed pointers, so LendPuzzle must follow each change of a puzzle. Results are read back as
 * pixels, reports or saved state.
 */
#include "PuzzleDriver.h"

#include "CEventListener.h"
#include "ClassicRandom.h"
#include "CreatePuzzle.h"
#include "Graphics.h"
#include "ImageLib.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PixelFill.h"
#include "ProfileStore.h"
#include "SceneCompiler.h"
#include "SceneDescription.h"
#include "ScreenSelect.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

} // namespace

PuzzleDriver::PuzzleDriver(const std::string& root) : mRoot(root)
{
    // Created first, because changing into a folder that does not exist throws. The old folder is
    // kept for the destructor.
    std::filesystem::create_directories(root);
    mPreviousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    // A fresh game starts the shared generator afresh, whatever the cases before drew from it.
    Tesk::SeedClassicRand(1);
    mGame = std::make_unique<PuzzleDriverGame>(root);
    mPicture = std::make_unique<Tesk::MemoryImage>();
    mPicture->Create(kWidth, kHeight);
    mGraphics = std::make_unique<Tesk::Graphics>(mPicture.get());
}

PuzzleDriver::~PuzzleDriver()
{
    // The game screen's records only borrow them.
    for (Tesk::ScreenRecord& record : mGame->Screens().mScreens)
    {
        // Cleared before anything is freed, so that no record points at a deleted scene or puzzle.
        record.mScene = nullptr;
        record.mPuzzle = nullptr;
    }
    // As the game screen goes: each scene, then its puzzle.
    for (Screen& screen : mScreens)
    {
        screen.scene.reset();
        screen.puzzle.reset();
    }
    mScreens.clear();
    // Pictures leave the application they were made under before it goes.
    mGraphics.reset();
    mPicture.reset();
    mGame.reset();
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::current_path(mPreviousFolder, ignored);
}

int PuzzleDriver::AddScreen(const std::string& description, std::string& error)
{
    SceneTool::SceneDescription parsed;
    SceneTool::DescriptionError problem;
    // Compiling is tried only on a description that parsed; whichever of the two fails leaves its
    // line and message in problem.
    if (!SceneTool::ParseSceneDescription(description, mRoot, parsed, problem) ||
        !SceneTool::CompileScene(parsed, mRoot, problem, Tesk::ImageLib::PngPacking::Quick))
    {
        error = "line " + std::to_string(problem.line) + ": " + problem.message;
        return -1;
    }
    int screen = LoadScreen(parsed.scene);
    if (screen < 0)
        error = "the scene " + parsed.scene + " does not load";
    return screen;
}

int PuzzleDriver::LoadScreen(const std::string& sceneName)
{
    auto scene = std::make_unique<Tesk::KivFile>(&mGame->app, sceneName, true);
    if (!scene->mLoaded)
        return -1;
    // The game screen's record of it, without a transition: a puzzle's screen in the gallery.
    Tesk::ScreenRecord record(sceneName.c_str(), "");
    record.mTransition = 0;
    // The raw pointer stays good after the move below: moving a unique_ptr hands over ownership
    // but leaves the scene where it is.
    record.mScene = scene.get();
    mGame->Screens().mScreens.push_back(std::move(record));
    mScreens.push_back({std::move(scene), nullptr});
    // Both lists grew by one, and LendPuzzle relies on this index naming the same screen in each.
    return static_cast<int>(mScreens.size()) - 1;
}

void PuzzleDriver::LendPuzzle(int screen)
{
    mGame->Screens().mScreens.at(static_cast<std::size_t>(screen)).mPuzzle =
        mScreens.at(static_cast<std::size_t>(screen)).puzzle.get();
}

bool PuzzleDriver::RunPuzzleStep(int screen, const char* name)
{
    Screen& target = mScreens.at(static_cast<std::size_t>(screen));
    // A screen that already has its puzzle keeps it, so a repeated step neither replaces the
    // puzzle nor loses its progress.
    if (target.scene == nullptr || target.puzzle != nullptr)
        return true;
    target.puzzle = CreatePuzzle(name, target.scene.get(), Host());
    LendPuzzle(screen);
    if (target.puzzle == nullptr)
        Host().LogLine(std::string("PUZZLE: no puzzle is named \"") + name + "\"");
    return true;
}

void PuzzleDriver::DeletePuzzles()
{
    for (std::size_t i = 0; i < mScreens.size(); ++i)
    {
        mScreens[i].puzzle.reset();
        // Reset has just left the record with a stale pointer; lending the now empty puzzle makes
        // it null.
        LendPuzzle(static_cast<int>(i));
    }
}

void PuzzleDriver::AttachPuzzle(int screen, std::unique_ptr<Tesk::CEventListener> puzzle)
{
    Screen& target = mScreens.at(static_cast<std::size_t>(screen));
    // When the screen already has a puzzle, the one passed in is not taken over and is destroyed
    // with the parameter.
    if (target.puzzle == nullptr)
        target.puzzle = std::move(puzzle);
    LendPuzzle(screen);
}

void PuzzleDriver::Frame(float elapsed)
{
    Update(elapsed);
    Draw();
}

void PuzzleDriver::Update(float elapsed)
{
    if (mScreens.empty())
        return;
    Tesk::KivFile& scene = *mScreens[static_cast<std::size_t>(mActive)].scene;
    // The scene's light follows the pointer, so the last position given to Point has to be in
    // place before the scene updates.
    scene.mLightX = mPointerX;
    scene.mLightY = mPointerY;
    scene.Update(elapsed);
    Tesk::CEventListener* puzzle = ActivePuzzle();
    if (puzzle == nullptr)
        return;
    puzzle->Update(elapsed);
    // Reached only on a screen with a puzzle. An elapsed of 50 is passed on as 0.5.
    mGame->Screens().UpdateSkipCharge(mGame->Screens().GetActiveScreen(), elapsed * 0.01f);
}

void PuzzleDriver::Draw()
{
    TeskTest::FillPixels(mPicture->GetBits(), static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u);
    // The pixels were written straight into the buffer, so the picture has to be told that they
    // changed.
    mPicture->NotifyBitsChanged();
    if (mScreens.empty())
        return;
    Tesk::KivFile& scene = *mScreens[static_cast<std::size_t>(mActive)].scene;
    Tesk::CEventListener* puzzle = ActivePuzzle();
    // The screen is drawn as the display draws it: in 3D the lamps light their objects.
    mGraphics->mIs3D = Host().Is3D();
    // The order makes the layers: the scene's pass 0, the puzzle over it, the scene's pass 1 over
    // both, and the puzzle's overlay on top.
    scene.Draw(mGraphics.get(), 0);
    if (puzzle != nullptr)
        puzzle->Draw(mGraphics.get());
    scene.Draw(mGraphics.get(), 1);
    if (puzzle != nullptr)
        puzzle->DrawOverlay(mGraphics.get());
}

void PuzzleDriver::Point(int x, int y)
{
    // The position is kept twice: here for the scene's light, and in the game's screens for code
    // that reads the mouse from there.
    mPointerX = x;
    mPointerY = y;
    mGame->Screens().mMouseX = x;
    mGame->Screens().mMouseY = y;
}

void PuzzleDriver::MouseMove(int x, int y)
{
    Point(x, y);
    if (Tesk::CEventListener* puzzle = ActivePuzzle())
        puzzle->MouseMove(x, y);
}

void PuzzleDriver::MouseDown(int x, int y, int clickCount)
{
    Point(x, y);
    // An open text box keeps the click for itself.
    if (Host().IsDialogShown())
    {
        // The puzzle never sees this press, though the release that follows still reaches it
        // through MouseUp.
        Host().CloseDialog();
        return;
    }
    if (Tesk::CEventListener* puzzle = ActivePuzzle())
        puzzle->MouseDown(x, y, clickCount);
}

void PuzzleDriver::MouseUp(int x, int y, int clickCount)
{
    Point(x, y);
    if (Tesk::CEventListener* puzzle = ActivePuzzle())
        puzzle->MouseUp(x, y, clickCount);
}

void PuzzleDriver::Click(int x, int y)
{
    MouseDown(x, y);
    MouseUp(x, y);
}

void PuzzleDriver::Drag(int x0, int y0, int x1, int y1, int steps)
{
    MouseDown(x0, y0);
    // Multiplying before dividing makes the last step land exactly on the end point: from 10 to 25
    // in 4 steps gives 13, 17, 21 and 25.
    for (int i = 1; i <= steps; ++i)
        MouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    MouseUp(x1, y1);
}

void PuzzleDriver::EnterScreen(int screen)
{
    mGame->Screens().GoToScreen(screen);
    // Read back from the game instead of copied from the argument, so the driver follows the
    // screen the game really made active.
    mActive = mGame->Screens().mActiveScreen;
}

int PuzzleDriver::PressHint()
{
    Tesk::ScreenRecord* active = mGame->Screens().GetActiveScreen();
    if (active == nullptr)
        return 0;
    // The reports made by the hint are counted as the growth of the host's list, so earlier ones
    // need not be cleared.
    const std::size_t before = Host().Reports().size();
    mGame->Screens().GiveHint(*active);
    return static_cast<int>(Host().Reports().size() - before);
}

int PuzzleDriver::UsedSkips() const
{
    return mGame->player.mUsedSkips;
}

void PuzzleDriver::ToggleUvLamp()
{
    // Each scene flips its own state, so scenes that differed before still differ afterwards.
    for (Screen& screen : mScreens)
        screen.scene->mUvLampOn = screen.scene->mUvLampOn == 0 ? 1 : 0;
}

bool PuzzleDriver::Hide(const char* objectName)
{
    // Looks only in the active screen's scene; the result tells whether the object was found, not
    // whether it was visible before.
    Tesk::SceneObject* object = Scene(mActive)->FindObject(objectName);
    if (object != nullptr)
        object->Hide(false);
    return object != nullptr;
}

bool PuzzleDriver::Show(const char* objectName)
{
    Tesk::SceneObject* object = Scene(mActive)->FindObject(objectName);
    if (object != nullptr)
        object->Show(false);
    return object != nullptr;
}

bool PuzzleDriver::SaveState(const std::string& path)
{
    Tesk::ProfileStore store;
    // An existing file is loaded first, so the puzzles write into a store that starts from its
    // contents. If it cannot be read, nothing is written over it.
    if (std::filesystem::exists(path) && !store.Load(path.c_str()))
        return false;
    for (Screen& screen : mScreens)
        if (screen.puzzle != nullptr)
            screen.puzzle->SaveState(&store);
    return store.Save(path.c_str());
}

bool PuzzleDriver::LoadState(const std::string& path)
{
    Tesk::ProfileStore store;
    if (!store.Load(path.c_str()))
        return false;
    // Only puzzles already present receive their state, so they must be created or attached before
    // this call.
    for (Screen& screen : mScreens)
        if (screen.puzzle != nullptr)
            screen.puzzle->LoadState(&store);
    return true;
}

std::uint32_t PuzzleDriver::PixelAt(int x, int y) const
{
    // Rows lie one after another, kWidth pixels each. There is no range check, so x and y must be
    // inside the picture.
    return mPicture->GetBits()[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

std::vector<std::uint32_t> PuzzleDriver::Pixels() const
{
    // A copy, so a test can hold one frame and compare it with a later one.
    return std::vector<std::uint32_t>(mPicture->GetBits(), mPicture->GetBits() + kWidth * kHeight);
}

Tesk::CEventListener* PuzzleDriver::Puzzle(int screen) const
{
    return mScreens.at(static_cast<std::size_t>(screen)).puzzle.get();
}

Tesk::KivFile* PuzzleDriver::Scene(int screen) const
{
    return mScreens.at(static_cast<std::size_t>(screen)).scene.get();
}

Tesk::CEventListener* PuzzleDriver::ActivePuzzle() const
{
    return mScreens.empty() ? nullptr : mScreens[static_cast<std::size_t>(mActive)].puzzle.get();
}

std::string PuzzleDriver::WithoutObject(const std::string& description, const std::string& objectName)
{
    std::istringstream lines(description);
    std::string out;
    bool skipping = false;
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> words = Words(line);
        // An object's block runs from its own line to the next object line, so skipping is decided
        // only there. Lines before the first object are kept, and removing the last object drops
        // everything after it.
        if (!words.empty() && words[0] == "object")
            skipping = words.size() == 2 && words[1] == objectName;
        if (!skipping)
            out += line + "\n";
    }
    return out;
}

std::vector<std::string> PuzzleDriver::ObjectNames(const std::string& description)
{
    std::istringstream lines(description);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> words = Words(line);
        // A name is listed once, in the order of first appearance, even when several blocks carry
        // it.
        if (words.size() == 2 && words[0] == "object" &&
            std::find(names.begin(), names.end(), words[1]) == names.end())
            names.push_back(words[1]);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> PuzzleDriver::Fixtures(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> fixtures;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            paths.push_back(entry.path());
    // A directory is listed in no particular order; sorting gives the fixtures the same order on
    // each run.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        fixtures.emplace_back(path.stem().string(), text.str());
    }
    return fixtures;
}
