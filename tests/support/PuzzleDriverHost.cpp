/*
 * Builds a real game around the puzzles and writes down, as text lines in mCalls, what they ask of
 * their host. The PuzzleDriverGame constructor fills the application and the Player in a fixed
 * order, ending with the game screen. After that each overridden host call adds its line and goes
 * on to DirectorPuzzleHost, so the game still reacts. The setters change the Player's, the diary's
 * or the application's state directly and leave no line.
 */
#include "PuzzleDriverHost.h"

#include "DDInterface.h"
#include "Diary.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <filesystem>

namespace
{

// Cut from the front of a played file's name, so "Sounds/HINT" is written as "sound HINT"; a file
// elsewhere keeps its full name.
constexpr const char* kSoundFolder = "Sounds/";

// The demo's panel scene, as the build lays it out beside the program, copied into the folder
// before the game screen loads it (a missing one leaves the game screen without its panel objects,
// which the harness's tests check).
void CopyDemoPanel(const std::string& folder)
{
    // TESK_TOOLS_DIR is fixed when the harness is built, so the source does not depend on the
    // working folder.
    const std::filesystem::path from =
        std::filesystem::path(TESK_TOOLS_DIR) / ".." / "program" / "Data" / "gui_panel";
    // Taking an error code keeps both filesystem calls from throwing, so a missing source does not
    // end the constructor.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder) / "Data", error);
    std::filesystem::copy(
        from, std::filesystem::path(folder) / "Data" / "gui_panel",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
}

// Every file loads, so that a line names what the game asked for, whatever it is.
class AnySoundManager : public ShellTest::RecordingSoundManager
{
public:
    int LoadSound(const std::string& name) override
    {
        // The base class refuses names that are not in mFiles, so the name goes in first.
        mFiles.insert(name);
        return RecordingSoundManager::LoadSound(name);
    }
};

} // namespace

// The members are built in the order app, sounds, services, player, because the later ones take
// the address of app or services. The body runs when all of them stand, so the host can be given
// the whole game.
PuzzleDriverGame::PuzzleDriverGame(const std::string& folder) : app(folder), sounds(new AnySoundManager)
{
    CopyDemoPanel(folder);
    app.mWidth = 1280;
    app.mHeight = 800;
    app.mSoundManager = sounds;
    player.mPuzzleHost = std::make_unique<PuzzleDriverHost>(*this);
    player.mScreenSelect = std::make_unique<Tesk::ScreenSelect>(&app, &player, &services);
    // Its pictures, which the panel's hit tests read, load as the frame's first drawing loads them.
    player.mScreenSelect->mPanel->Draw(nullptr, 0);
}

PuzzleDriverGame::~PuzzleDriverGame()
{
    // The game screen was given pointers to the application, the Player and the services, so it
    // goes while all three are still whole. Left alone, it would go during the Player's own
    // destruction.
    player.mScreenSelect.reset();
}

PuzzleDriverHost& PuzzleDriverGame::Host()
{
    // The cast holds because the constructor put a PuzzleDriverHost there; a host of another type
    // must not take its place.
    return static_cast<PuzzleDriverHost&>(*player.mPuzzleHost);
}

PuzzleDriverHost::PuzzleDriverHost(PuzzleDriverGame& game) : DirectorPuzzleHost(game.player), mGame(game) {}

void PuzzleDriverHost::FireScreenHandler(Tesk::KivFile* scene, const char* handlerName)
{
    // Written before the call is passed on, so lines caused by the handler itself come after it. A
    // null scene gives a line that ends at the "@".
    mCalls.push_back(std::string(handlerName) + "@" + (scene != nullptr ? scene->mName : std::string()));
    DirectorPuzzleHost::FireScreenHandler(scene, handlerName);
}

void PuzzleDriverHost::ShowTip(const std::string& text)
{
    mCalls.push_back("tip " + text);
    DirectorPuzzleHost::ShowTip(text);
}

void PuzzleDriverHost::PlaySound(const char* name, float minVolume, float maxVolume)
{
    // The sound manager's list tells whether the call really played something: only entries added
    // past this count get a line. With 3 entries before and 4 after, entry 3 is looked up; if its
    // id is 254, the file loaded under 254 gives the name.
    const std::size_t before = mGame.sounds->mPlayed.size();
    DirectorPuzzleHost::PlaySound(name, minVolume, maxVolume);
    for (std::size_t i = before; i < mGame.sounds->mPlayed.size(); ++i)
        for (const auto& [file, id] : mGame.sounds->mLoaded)
            if (id == mGame.sounds->mPlayed[i].id)
                mCalls.push_back("sound " + (file.starts_with(kSoundFolder)
                                                 ? file.substr(std::string(kSoundFolder).size())
                                                 : file));
}

void PuzzleDriverHost::SetCursorByName(const char* name)
{
    // The name is joined to a string here, so it must not be null.
    mCalls.push_back(std::string("cursor ") + name);
    DirectorPuzzleHost::SetCursorByName(name);
}

void PuzzleDriverHost::ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found)
{
    mCalls.push_back("dialog " + text);
    DirectorPuzzleHost::ShowDialog(text, tag, force, talk, found);
}

void PuzzleDriverHost::LogLine(const std::string& text)
{
    mCalls.push_back("log " + text);
    DirectorPuzzleHost::LogLine(text);
}

void PuzzleDriverHost::SetFlag(const std::string& name)
{
    mGame.player.SF.Add(name);
}

void PuzzleDriverHost::ClearFlags()
{
    mGame.player.SF.Clear();
}

void PuzzleDriverHost::AddClue(const std::string& name)
{
    Screens().mDiary->AddClue(name);
}

void PuzzleDriverHost::RemoveClue(const std::string& name)
{
    Screens().mDiary->RemoveClue(name);
}

void PuzzleDriverHost::SetString(const std::string& id, const std::string& text)
{
    // Each char becomes one wide character with no decoding, which suits plain ASCII texts.
    mGame.app.SetString(id, std::wstring(text.begin(), text.end()));
}

void PuzzleDriverHost::SetStrings(const std::map<std::string, std::string>& texts)
{
    for (const auto& [id, text] : texts)
        SetString(id, text);
}

void PuzzleDriverHost::Set3D(bool on)
{
    // Made at the first call, even one that turns 3D off, and kept; later calls change only the
    // flag.
    if (mGame.app.mDDInterface == nullptr)
        mGame.app.mDDInterface = new Tesk::DDInterface(&mGame.app);
    mGame.app.mDDInterface->mIs3D = on;
}

void PuzzleDriverHost::CloseDialog()
{
    Screens().FinishDialog();
}

std::vector<std::string> PuzzleDriverHost::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& call : mCalls)
        if (call.starts_with(prefix))
            lines.push_back(call);
    return lines;
}

std::vector<std::string> PuzzleDriverHost::Reports() const
{
    std::vector<std::string> lines;
    // A report is told from other lines by its shape: "SOLVED@scene" has an "@" and no space,
    // while "tip a@b" has the space after its kind. A scene name with a space in it would
    // therefore hide its report.
    for (const std::string& call : mCalls)
        if (call.find('@') != std::string::npos && call.find(' ') == std::string::npos)
            lines.push_back(call);
    return lines;
}
