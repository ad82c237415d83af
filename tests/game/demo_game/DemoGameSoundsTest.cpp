// The gallery's close-ups heard as a player meets them: every sound the game asks for while each
// close-up opens and its pieces are pressed takes the game's own road (the director's puzzle host,
// the menu's services, GameApp::PlaySound) to the real sound manager on the null audio output, and
// must load there and play.
#include "DemoGame.h"
#include "DemoGameRun.h"

#include "DSoundManager.h"
#include "GameApp.h"
#include "KivFile.h"
#include "MenuDirectorServices.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "SoundInstance.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

// The real manager; it notes the instances it hands out, so that a test can ask whether they play.
class WatchedSoundManager : public Tesk::DSoundManager
{
public:
    using DSoundManager::DSoundManager;
    Tesk::SoundInstance* GetSoundInstance(int id) override
    {
        Tesk::SoundInstance* instance = DSoundManager::GetSoundInstance(id);
        if (instance != nullptr)
            mHandedOut.push_back(instance);
        return instance;
    }
    std::vector<Tesk::SoundInstance*> mHandedOut;
};

// The application whose sound road the game's sounds take, with the real manager on a window of
// the headless system.
struct SoundRoad : DemoWindows
{
    SoundRoad()
    {
        HWND window =
            mWindows.CreateAppWindow("MainWindow", 0, 0, 1280, 800, false, &Tesk::TeskAppBase::WindowProc);
        sounds = new WatchedSoundManager(window, false);
        // The application deletes its sound manager.
        app.mSoundManager = sounds;
    }

    Tesk::GameApp app{DemoGameTest::ProgramFolder()};
    WatchedSoundManager* sounds;
    Tesk::MenuDirectorServices services{&app, nullptr};
};

bool Loaded(const Tesk::GameApp& app, const std::string& name)
{
    for (const std::string& loaded : app.mSoundNames)
        if (DemoGameTest::InCase(loaded, true) == DemoGameTest::InCase(name, true))
            return true;
    return false;
}

TEST(DemoGameSounds, EveryCloseUpsSoundsLoadAndPlayThroughTheRealSoundManager)
{
    SoundRoad road;
    DemoGame game;
    game.services->mSoundRoad = &road.services;
    // A new game opens on its cut-scene, which holds the game still until it is clicked away.
    ASSERT_NE(game.player->mIntro, nullptr);
    game.PassTheIntro();
    Tesk::ScreenSelect& screens = game.Screens();
    std::map<std::string, int> asked;
    std::set<std::string> missing;
    std::set<std::string> silent;
    const std::vector<std::string> closeUps = DemoGame::CloseUpList();
    for (const std::string& name : closeUps)
    {
        const int index = screens.FindScreen(name.c_str());
        const std::size_t objects =
            screens.mScreens.at(static_cast<std::size_t>(index)).mScene->mObjects.size();
        for (std::size_t i = 0; i < objects; ++i)
        {
            // Entered as its door enters it (a close-up left towards another takes two calls), and
            // drawn until it has settled as a player sees it: the overlays place their buttons in
            // the draw, and a framed close-up takes no press while it zooms in.
            if (screens.mActiveScreen != index)
                screens.GoToScreen(index);
            if (screens.mActiveScreen != index)
                screens.GoToScreen(index);
            ASSERT_EQ(game.ActiveScreen(), name);
            game.Settle(name);
            ASSERT_EQ(screens.mZoomImage, nullptr) << name << " is still zooming in";
            Tesk::KivFile& scene = *screens.GetActiveScreen()->mScene;
            if (i >= scene.mObjects.size())
                break;
            const Tesk::SceneObject& piece = *scene.mObjects[i];
            if (piece.mHidden != 0)
                continue;
            const int x = static_cast<int>(piece.mX) + scene.mOriginX;
            const int y = static_cast<int>(piece.mY) + scene.mOriginY;
            const std::size_t before = game.services->mSounds.size();
            road.sounds->mHandedOut.clear();
            screens.MouseMove(x, y);
            screens.MouseDown(x, y, 1);
            screens.MouseUp(x, y, 1);
            for (std::size_t k = before; k < game.services->mSounds.size(); ++k)
            {
                const std::string& sound = game.services->mSounds[k];
                ++asked[sound];
                if (!Loaded(road.app, sound))
                    missing.insert(name + ": " + sound);
            }
            for (Tesk::SoundInstance* instance : road.sounds->mHandedOut)
                if (!instance->IsPlaying())
                    silent.insert(name);
            // Nothing mixes here, so no sound ends: the channels are given back for the next press.
            road.sounds->ReleaseChannels();
            road.sounds->mHandedOut.clear();
            for (int frame = 0; frame < 3; ++frame)
                game.player->Update(1.0f);
        }
    }
    EXPECT_GT(closeUps.size(), 30u);
    for (const std::string& fault : missing)
        ADD_FAILURE() << "did not load: " << fault;
    for (const std::string& closeUp : silent)
        ADD_FAILURE() << "a sound loaded but did not play in " << closeUp;
    // The puzzles' own sounds, each heard at least once, and many of them.
    EXPECT_GE(asked.size(), 20u);
    std::string heard;
    for (const auto& [sound, times] : asked)
        heard += sound + " x" + std::to_string(times) + " ";
    std::printf("%zu sounds asked for and loaded (%d loaded files): %s\n", asked.size(),
                road.sounds->GetNumSounds(), heard.c_str());
}

} // namespace
