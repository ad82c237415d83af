#include "DemoGame.h"

#include "DirectorPuzzleHost.h"

#include "Graphics.h"
#include "ImageLib.h"
#include "Intro.h"
#include "KivFile.h"
#include "LanguageFile.h"
#include "MemoryImage.h"
#include "PixelFill.h"
#include "ResourceIds.h"
#include "ResourceManager.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace DemoGameTest
{

std::string ProgramFolder()
{
    // The macro must expand to a string literal, since the two parts are joined at compile time.
    return TESK_TOOLS_DIR "/../program";
}

bool WriteShot(Tesk::MemoryImage& image, const std::string& path)
{
    const int count = image.GetWidth() * image.GetHeight();
    // The writer takes the pixels it is given.
    auto* bits = new std::uint32_t[static_cast<std::size_t>(count)];
    // The alpha is set in a copy, so the caller's picture keeps its own: 0x00102030 is written as
    // 0xFF102030.
    for (int i = 0; i < count; ++i)
        bits[i] = image.GetBits()[i] | 0xFF000000u;
    Tesk::ImageLib::Image out(image.GetWidth(), image.GetHeight(), bits);
    return Tesk::ImageLib::WritePNG(path, &out);
}

std::string InCase(std::string text, bool upper)
{
    for (char& c : text)
        c = upper ? Tesk::SceneText::UpperAscii(c) : Tesk::SceneText::LowerAscii(c);
    return text;
}

// The old folder is saved in the initialiser, before the body changes it, because the file names
// below are relative to the program folder. Failed checks are recorded with EXPECT, as gtest's
// ASSERT macros cannot be used in a constructor.
DemoGame::DemoGame() : mPrevious(std::filesystem::current_path().string())
{
    std::filesystem::current_path(ProgramFolder());
    app = std::make_unique<Tesk::TeskAppBase>();
    app->mWidth = 1280;
    app->mHeight = 800;
    std::ifstream lang("Data/Lang/Eng/lang.xml", std::ios::binary);
    std::stringstream text;
    text << lang.rdbuf();
    // The copy is named so that the pointer passed to the parser stays valid; str() returns a
    // temporary.
    const std::string bytes = text.str();
    EXPECT_TRUE(Tesk::ParseLanguageFile(bytes.data(), bytes.size(), app.get()));
    // The fonts and pictures the scenes' texts and effects draw with, as the program loads them.
    Tesk::ResourceManager& resources = *app->mResourceManager;
    EXPECT_TRUE(resources.ParseResourcesFile("properties\\resources.xml"));
    for (const char* group : {"Init", "TitleScreen", "CORVANE"})
        EXPECT_TRUE(resources.LoadResources(group) && Tesk::ExtractResourcesByName(&resources, group))
            << group;
    // The program registers the puzzles once at start.
    static const bool registered = (Tesk::RegisterTablePuzzles(), true);
    EXPECT_TRUE(registered);
    services = std::make_unique<Services>(app.get());
    player = std::make_unique<Tesk::Player>(nullptr, nullptr, services.get());
    player->StartGame();
}

DemoGame::~DemoGame()
{
    // Pictures leave the application they were made under before it goes.
    player.reset();
    services.reset();
    app.reset();
    // The resources went with the application.
    for (Tesk::Font** font :
         {&Tesk::FONT_CORVANESMALL, &Tesk::FONT_CORVANEDIARY, &Tesk::FONT_CORVANEDIARYSMALL,
          &Tesk::FONT_CORVANECREDITS, &Tesk::FONT_CORVANEMEDIUM, &Tesk::FONT_CORVANE})
        *font = nullptr;
    for (Tesk::Image** image : {&Tesk::IMAGE_SPLASH, &Tesk::IMAGE_SPLASH1280, &Tesk::IMAGE_FIREWORKS,
                                &Tesk::IMAGE_LEAF, &Tesk::IMAGE_FLAME, &Tesk::IMAGE_ARROW})
        *image = nullptr;
    std::error_code ignored;
    // The overload with an error code does not throw when the folder cannot be restored; an
    // exception leaving a destructor would end the program.
    std::filesystem::current_path(mPrevious, ignored);
}

Tesk::ScreenRecord& DemoGame::Screen(const char* name)
{
    int index = Screens().FindScreen(name);
    EXPECT_GE(index, 0) << name;
    // For an unknown name the index is -1, which becomes a huge unsigned value, and at() throws
    // instead of reading outside the list.
    return Screens().mScreens.at(static_cast<std::size_t>(index));
}

// Looks up the record, then its handler, and runs the steps. A false result can come from a failed
// lookup, which is also recorded as a test failure, or from RunActions itself.
bool DemoGame::Run(const char* screen, const char* record, const char* handler)
{
    Tesk::ScriptRecord* found = player->FindRecord(record, screen != nullptr ? &Screen(screen) : nullptr);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no record " << record << " on " << (screen != nullptr ? screen : "main");
        return false;
    }
    int index = found->FindHandler(handler);
    if (index < 0)
    {
        ADD_FAILURE() << record << " has no handler " << handler;
        return false;
    }
    return player->RunActions(&found->mHandlers[static_cast<std::size_t>(index)].mSteps, found, false);
}

bool DemoGame::Apply(const char* screen, const char* item, const char* target)
{
    Tesk::ScreenRecord& where = Screen(screen);
    Tesk::ScriptRecord* found = player->FindRecord(item, &where);
    Tesk::SceneObject* object = where.mScene->FindObject(target);
    // A missing item takes the same path as a missing handler: both give -1 and one failure
    // message.
    int index = found != nullptr ? found->FindApplyHandler(object) : -1;
    if (index < 0)
    {
        ADD_FAILURE() << item << " has no APPLY handler on " << target << " of " << screen;
        return false;
    }
    // As the scene click does: the item is used once, then its handler runs.
    Tesk::ScriptRecord* held = player->FindRecord(item, nullptr);
    if (held != nullptr)
        ++held->mUsed;
    return player->RunActions(&found->mHandlers[static_cast<std::size_t>(index)].mSteps, found, false);
}

void DemoGame::TakeQueuedItems()
{
    std::vector<std::string> queued;
    // The swap empties the queue before anything is handed over, so a name queued by GiveItem
    // waits for the next call and does not disturb this loop.
    queued.swap(player->mSpawnLater);
    for (const std::string& name : queued)
        EXPECT_TRUE(player->GiveItem(name.c_str())) << name;
}

void DemoGame::PassTheIntro()
{
    // The intro must still be there when this is called. Stopping it does not end it at once: the
    // player has to be updated until it drops the intro, for 1000 frames at most.
    player->mIntro->Stop();
    for (int frame = 0; frame < 1000 && player->mIntro != nullptr; ++frame)
        player->Update(1.0f);
}

std::string DemoGame::ActiveScreen()
{
    return Screens().mScreens.at(static_cast<std::size_t>(Screens().mActiveScreen)).mName;
}

const Tesk::MemoryImage& DemoGame::DrawFrame()
{
    // Opaque, as the window's screen is: there an opaque picture covers what lies below it, where
    // over a picture with alpha normal blending weighs it 255/256 and lets a level through.
    if (mFrame.GetWidth() != app->mWidth || mFrame.GetHeight() != app->mHeight)
        mFrame.Create(app->mWidth, app->mHeight);
    TeskTest::FillPixels(mFrame.GetBits(), static_cast<std::size_t>(app->mWidth) * app->mHeight, 0xFF000000u);
    mFrame.NotifyBitsChanged();
    mFrame.ForceAlphaFlags(false, false);
    Tesk::Graphics g(&mFrame);
    Screens().Draw(&g);
    return mFrame;
}

// Each round draws before it tests, so at least one frame is drawn even if the screen is already
// at rest. After 300 rounds it returns without a failure, and a caller that needs the screen has
// to check ActiveScreen.
void DemoGame::Settle(const std::string& screen)
{
    Tesk::ScreenSelect& screens = Screens();
    for (int frame = 0; frame < 300; ++frame)
    {
        DrawFrame();
        // The screen can already be the active one while a zoom or the black fade is still
        // running, so the name alone is not enough. It is compared with its case.
        if (ActiveScreen() == screen && screens.mZoomImage == nullptr && screens.mBlackAlpha <= 0 &&
            !screens.mZoomLeaving)
            return;
        player->Update(1.0f);
    }
}

void DemoGame::Enter(const char* screen)
{
    Screens().GoToScreen(Screens().FindScreen(screen));
    Settle(screen);
}

std::vector<std::string> DemoGame::ScreenList()
{
    TiXmlDocument document;
    std::vector<std::string> names;
    // A document that cannot be loaded gives an empty list and no failure, so a test that loops
    // over the names should first check that there are some.
    if (!Tesk::LoadScriptDocument("all", document))
        return names;
    const TiXmlElement* scripts = document.FirstChildElement("scripts");
    for (const TiXmlElement* script = scripts != nullptr ? scripts->FirstChildElement("script") : nullptr;
         script != nullptr; script = script->NextSiblingElement("script"))
    {
        const char* name = script->Attribute("name");
        if (name != nullptr && !Tesk::SceneText::EqualsNoCase(name, "main"))
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> DemoGame::CloseUpList()
{
    std::vector<std::string> closeUps;
    for (const std::string& script : ScreenList())
    {
        // Upper case comes first so that the prefix test holds for any spelling: "puzzle_beetle"
        // becomes "PUZZLE_BEETLE". Searching backwards from position 0 matches only at the start
        // of the name.
        std::string name = InCase(script, true);
        if (name.rfind("PUZZLE_", 0) == 0)
            closeUps.push_back(std::move(name));
    }
    return closeUps;
}

} // namespace DemoGameTest
