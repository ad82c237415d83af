/*
 * Builds a small game on disk and runs it without a window for the menu tests. The constructor
 * fills the game tree, makes the game and installs the doubles: a sound recorder, a director
 * factory and a hook that answers modal dialogs. Start then runs Init, swaps in the recording
 * music and closes the title screen, after which Menu() can be used. Profile files have to be
 * written between the two. The factories, the hook and the script pointer are global to the
 * process, so the destructor takes them back before the next test.
 */
#include "MenuFixture.h"

#include "Board.h"
#include "Folders.h"
#include "ModalHook.h"
#include "ProfileFiles.h"
#include "SceneRoster.h"
#include "TitleScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ShellTest
{

namespace
{

// The director factory is handed only the application and the menu, so the current fixture's
// script reaches it through this pointer. It must be set before a director is made, because
// FakeDirector counts itself in the script at once.
DirectorScript* gScript = nullptr;

Tesk::GameDirector* MakeFakeDirector(Tesk::GameApp*, Tesk::MainMenu*)
{
    return new FakeDirector(gScript);
}

const char* const kTexts = "<string name=\"OK\" val=\"OK\"/><string name=\"YES\" val=\"Yes\"/>"
                           "<string name=\"NO\" val=\"No\"/><string name=\"WELCOME\" val=\"Welcome, \"/>"
                           "<string name=\"DEFAULT_PLAYER\" val=\"Player\"/>"
                           "<string name=\"NEWGAME\" val=\"New player\"/>"
                           "<string name=\"GAMEEXIST\" val=\"Exists\"/>"
                           "<string name=\"PROFILE_CORRUPTED_TEXT\" val=\"Damaged\"/>"
                           "<string name=\"PROFILE_SOME_CORRUPTED_TEXT\" val=\"Removed:\"/>"
                           "<string name=\"PROFILE_SOME_NOT_REMOVED_TEXT\" val=\"Not removed:\"/>"
                           "<string name=\"PROFILE_SOME_UNREAD_TEXT\" val=\"Kept:\"/>"
                           "<string name=\"DELETEPROFILE_TEXT\" val=\"Delete?\"/>"
                           "<string name=\"TOOMANYGAMES\" val=\"Too many\"/>"
                           "<string name=\"QUIT_TEXT\" val=\"Quit?\"/>"
                           "<string name=\"LOAD_FAILED_TEXT\" val=\"New game?\"/>"
                           "<string name=\"SAVE_FAILED_TEXT\" val=\"Not saved:\"/>"
                           "<string name=\"PROFILES\" val=\"Players\"/>"
                           "<string name=\"DIFFICULTY\" val=\"Difficulty\"/>";

// The demo's menu, its pointers and its dialogs' scenes (the menu checks them all before play), made
// once for all tests of the process: the dialogs compiled from their descriptions, the menu and the
// pointers, whose pictures the demo's builder paints, as built.
const TeskTest::TempDir& CompiledScenes()
{
    static const GameTree compiled;
    // The initialiser of a static local runs once, so the scenes are built by the first fixture of
    // the process and a scene that fails is reported in that test alone.
    static const bool done = [] {
        for (const Tesk::RosterScene& scene : Tesk::kRosterScenes)
        {
            const std::string name = scene.name;
            // Scenes of other stages are left out; the tree holds just what the menu stage needs.
            if (scene.stage != Tesk::SceneStage::Menu)
                continue;
            if (name == Tesk::kMainMenuScene || name == Tesk::kCursorsScene)
                EXPECT_TRUE(compiled.CopyBuiltScene(name)) << name;
            else
                EXPECT_TRUE(compiled.CompileDemoScene(name)) << name;
        }
        return true;
    }();
    (void)done;
    return compiled.mDir;
}

} // namespace

MenuFixture::MenuFixture()
{
    mTree.WriteManifest();
    mTree.WriteLanguage(kTexts);
    // Copies the shared scenes into this test's own tree, so a test may overwrite a layout without
    // touching the others. Without overwrite_existing the copy would throw on a file that is
    // already there.
    std::filesystem::copy(CompiledScenes().Path() + "/Data", mTree.Path() + "/Data",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    mGame = std::make_unique<HeadlessGame>(mTree);
    mSounds = new RecordingSoundManager();
    mSounds->mFiles = {"Sounds/BTN", "Sounds/BUTTON", "Sounds/thunder_1", "Sounds/thunder_2",
                       "Sounds/thunder_3"};
    mGame->app->mSoundManager = mSounds;
    // Set together with the factory and before Start, since a director may be made as soon as the
    // menu runs.
    gScript = &mDirector;
    Tesk::SetGameDirectorFactory(&MakeFakeDirector);
    Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
    // Each question is noted as "kind:text", then answered from mAnswers by kind. With
    // mAnswers["MessageBox"] = 0 every message box gets 0, while a kind that is not listed gets 1.
    // The hook captures this fixture and must not outlive it.
    Tesk::SetModalHook([this](const std::string& kind, const std::string& text) {
        mAsked.push_back(kind + ":" + text);
        auto answer = mAnswers.find(kind);
        return answer != mAnswers.end() ? answer->second : 1;
    });
}

MenuFixture::~MenuFixture()
{
    // The game goes first, while the hook, the factories and mDirector still exist. Left to the
    // members' own order, mDirector, declared after mGame, would be gone before the game and its
    // directors.
    mGame.reset();
    Tesk::SetModalHook(nullptr);
    Tesk::SetMainMenuFactory(nullptr);
    Tesk::SetGameDirectorFactory(nullptr);
    gScript = nullptr;
}

// Returns void because a fatal gtest assertion can only be used in such a function.
void MenuFixture::Start()
{
    App().Init();
    // Init makes the music back end; the recording one replaces it.
    delete App().mMusicInterface;
    mMusic = new RecordingMusic();
    App().mMusicInterface = mMusic;
    App().mTitleScreen->Close();
    // Menu() dereferences the Board, so a missing one is reported here first.
    ASSERT_NE(App().mBoard, nullptr);
}

Tesk::MainMenu& MenuFixture::Menu()
{
    // The cast is unchecked; it holds because the constructor installed MainMenu::Create as the
    // menu factory.
    return *static_cast<Tesk::MainMenu*>(App().mBoard->mMainMenu.get());
}

std::string MenuFixture::Folder() const
{
    return Tesk::GetProfileFolder("Velmoor");
}

std::string MenuFixture::WriteProfile(const std::string& file, const std::string& name,
                                      const std::map<std::string, std::string>& keys)
{
    // The folder has to exist before Save writes into it.
    Tesk::MakeProfileFolder("Velmoor");
    Tesk::ProfileStore store;
    store.SetString("PROFILE_NAME", name.c_str());
    for (const auto& [key, value] : keys)
        store.SetString(key.c_str(), value.c_str());
    const std::string path = Folder() + "/" + file;
    // EXPECT and not ASSERT, as this function returns a value.
    EXPECT_TRUE(store.Save(path.c_str()));
    return path;
}

void MenuFixture::WriteLastProfile(const std::string& name)
{
    // The namespace is needed: inside the class the plain name would find this method itself.
    EXPECT_TRUE(Tesk::WriteLastProfile("Velmoor", name));
}

std::vector<std::string> MenuFixture::PlayedSounds() const
{
    // The recorder keeps ids, so each played id is looked up among the loaded names. The 7 is the
    // length of "Sounds/": "Sounds/BUTTON" becomes "BUTTON". An id with no loaded name is left
    // out, and a matched name shorter than 7 characters would make substr throw.
    std::vector<std::string> names;
    for (const PlayedSound& played : mSounds->mPlayed)
        for (const auto& [name, id] : mSounds->mLoaded)
            if (id == played.id)
                names.push_back(name.substr(7));
    return names;
}

int MenuFixture::ScreenX(const Tesk::KivFile& scene, const char* object)
{
    const Tesk::SceneObject* found = scene.FindObject(object);
    EXPECT_NE(found, nullptr) << object;
    // The position loses its fraction before the origin is added: 10.9 with an origin of 100 gives
    // 110. A missing object fails the test and gives 0.
    return found != nullptr ? static_cast<int>(found->mX) + scene.mOriginX : 0;
}

int MenuFixture::ScreenY(const Tesk::KivFile& scene, const char* object)
{
    const Tesk::SceneObject* found = scene.FindObject(object);
    // A missing object gives 0 here without a failure; ScreenX is the one that reports it.
    return found != nullptr ? static_cast<int>(found->mY) + scene.mOriginY : 0;
}

void MenuFixture::Click(Tesk::CEventListener& target, int x, int y)
{
    // The move comes first, so that the target knows where the pointer is before the press.
    target.MouseMove(x, y);
    target.MouseDown(x, y, 1);
    target.MouseUp(x, y, 1);
}

void MenuFixture::Type(const std::string& text)
{
    // Characters go to the menu as KeyChar alone, with no KeyDown before them.
    for (char ch : text)
        Menu().KeyChar(ch);
}

void MenuFixture::RunMenu(int steps)
{
    // Many single steps instead of one long one, so that whatever the menu does per update happens
    // each time.
    for (int i = 0; i < steps; ++i)
        Menu().Update(1);
}

} // namespace ShellTest
