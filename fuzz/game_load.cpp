// Loads a game from a profile store of fuzzed keys (one "key=value" a line) over the demo game,
// plays a few frames and saves it again. A key written "@N..." stands for the N-th
// key name the game saves (N one character from '0') followed by the rest, so that mutations land
// on the real names: "@Z_0_4=1500" is "S5_0_4=1500". Every list the load builds stays within the
// store's entries (and what the demo's scripts can add in those frames), every index it keeps
// names something of the game, and the close-up it shows has a way back out.
#include "DirectorPuzzleHost.h"
#include "FuzzProfileKeys.h"
#include "KivFile.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScriptFile.h"
#include "ScriptKeyword.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

const char* const kKeyNames[] = {"mTipID",
                                 "fShowHelp",
                                 "bSparkles",
                                 "SF.size",
                                 "SF",
                                 "bSpawnFrame",
                                 "mSpawnLater.size",
                                 "mSpawnLater",
                                 "bIntro",
                                 "mIntro",
                                 "mScreenSelect->mID",
                                 "fHint",
                                 "mUsedHints",
                                 "mUsedSkips",
                                 "mItems.size",
                                 "I.N",
                                 "I.O",
                                 "I.OSID",
                                 "I.OT",
                                 "I.OTSID",
                                 "I.U",
                                 "I.G",
                                 "I.TX",
                                 "I.TY",
                                 "I.M",
                                 "I.FPU",
                                 "SAVE_GAME_VERSION",
                                 "ActiveScreenID",
                                 "InventoryPos",
                                 "Quit2Menu",
                                 "GUI",
                                 "RAIN",
                                 "SpawnFrame",
                                 "Screens.size",
                                 "AllFound",
                                 "HOItem",
                                 "HOSceneItemsSize",
                                 "HOSceneItems",
                                 "S1",
                                 "S2",
                                 "S3",
                                 "S4",
                                 "S5",
                                 "S6",
                                 "S7",
                                 "S8",
                                 "PageID",
                                 "BookmarksSize",
                                 "BookmarksPageID",
                                 "BookmarksTitle",
                                 "PagesSize",
                                 "PagesText",
                                 "p.x",
                                 "p.y",
                                 "p.n",
                                 "p.a",
                                 "p.o",
                                 "p.f",
                                 "gear_name_",
                                 "gear_rod_id_",
                                 "CameFrom",
                                 "ZoomFromX",
                                 "ZoomFromY"};
constexpr std::size_t kKeyCount = sizeof(kKeyNames) / sizeof(kKeyNames[0]);

void Fail(const char* what)
{
    std::fprintf(stderr, "game_load: %s\n", what);
    std::abort();
}

// The demo tree the fuzz build makes beside the program (build/fuzz/program); it becomes the
// working folder for the whole run.
void EnterDemoGame()
{
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "program";
    std::filesystem::current_path(folder);
    // Puzzle screens open their puzzles as in the game.
    RegisterTablePuzzles();
}

template <typename Visit> void ForEachElement(const TiXmlElement* element, Visit visit)
{
    for (; element != nullptr; element = element->NextSiblingElement())
    {
        visit(*element);
        ForEachElement(element->FirstChildElement(), visit);
    }
}

// What the demo's own scripts can add to a loaded game while it plays a few frames: the flags
// they set, and the items they hand out beyond the global ones.
struct ScriptBounds
{
    std::size_t flags = 0;
    std::size_t globalItems = 0;
    std::size_t adds = 0;
};

ScriptBounds CountScriptBounds()
{
    ScriptBounds bounds;
    std::set<std::string> flags;
    TiXmlDocument all;
    if (!LoadScriptDocument("all", all) || all.FirstChildElement("scripts") == nullptr)
        Fail("the demo game's scripts are not beside the program (build the demo_data target)");
    for (const TiXmlElement* script = all.FirstChildElement("scripts")->FirstChildElement("script");
         script != nullptr; script = script->NextSiblingElement("script"))
    {
        const char* name = script->Attribute("name");
        TiXmlDocument document;
        if (name == nullptr || !LoadScriptDocument(name, document))
            continue;
        ForEachElement(document.FirstChildElement(), [&](const TiXmlElement& element) {
            if (element.ValueStr() == "item" && std::string(name) == "main")
                ++bounds.globalItems;
            std::vector<ScriptStep> steps;
            if (!Player::ParseCommand(element.Attribute("script"), steps))
                return;
            for (const ScriptStep& step : steps)
                if (step.mKind == SET)
                    flags.insert(step.mArgument);
                else if (step.mKind == ADD)
                    ++bounds.adds;
        });
    }
    bounds.flags = flags.size();
    if (bounds.globalItems == 0)
        Fail("the demo game has no global items");
    return bounds;
}

// "@N..." stands for the N-th saved key name followed by the rest.
std::string RealKey(const std::string& key)
{
    if (key.size() < 2 || key[0] != '@')
        return key;
    return kKeyNames[static_cast<unsigned char>(key[1] - '0') % kKeyCount] + key.substr(2);
}

void CheckBounds(Player& player, std::size_t entries, const ScriptBounds& bounds)
{
    if (player.SF.Names().size() > entries + bounds.flags)
        Fail("more flags than the store holds");
    // Without a stored item count the items stay as a new game has them.
    if (player.mSpawnLater.size() > entries ||
        player.mItems.size() > std::max(entries, bounds.globalItems) + bounds.adds)
        Fail("a list longer than the store holds");
    if (player.mScreenSelect == nullptr)
        return;
    ScreenSelect& screens = *player.mScreenSelect;
    if (screens.GetActiveScreen() == nullptr || screens.mInventoryPos < 0)
        Fail("no screen shown, or an inventory scrolled before its start");
    if (screens.mZoomFromX < 0 || screens.mZoomFromX > screens.ScreenWidth() || screens.mZoomFromY < 0 ||
        screens.mZoomFromY > screens.ScreenHeight())
        Fail("a zoom from a point off the screen");
    for (const ScreenRecord& screen : screens.mScreens)
        if (screen.mCameFrom < -1 || screen.mCameFrom >= static_cast<int>(screens.mScreens.size()))
            Fail("a way back to no screen");
    for (const ScreenRecord& screen : screens.mScreens)
        for (int object : screen.mHoSceneItems)
            if (object < 0 || static_cast<std::size_t>(object) >= screen.mScene->mObjects.size())
                Fail("a hidden-object entry naming no object");
    for (const auto& record : player.mItems)
        for (const SceneObject* object : {record->mObject, record->mObjectTarget})
            if (object != nullptr && screens.FindScreenByScene(object->mScene) < 0)
                Fail("an item object of no screen");
}

// The shown close-up's way back, followed as the player follows it, reaches a screen that is no
// close-up: going back to a close-up other than its parent makes that one lead back again.
void CheckWayOut(const ScreenSelect& screens)
{
    const std::vector<ScreenRecord>& list = screens.mScreens;
    int screen = screens.mActiveScreen;
    for (std::size_t step = 0; step <= list.size(); ++step)
    {
        const ScreenRecord& record = list[static_cast<std::size_t>(screen)];
        if (record.mParent.empty())
            return;
        const int from = record.mCameFrom;
        if (from < 0 || static_cast<std::size_t>(from) >= list.size())
            Fail("a close-up whose way back leads to no screen");
        const ScreenRecord& back = list[static_cast<std::size_t>(from)];
        if (!back.mParent.empty() && back.mName != record.mParent)
            Fail("a close-up whose way back leads to a close-up that leads back to it");
        screen = from;
    }
    Fail("a close-up whose way back goes round a ring");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScriptBounds bounds = [] {
        EnterDemoGame();
        return CountScriptBounds();
    }();
    ProfileStore store;
    ReadFuzzProfileKeys(data, size, store, RealKey);

    Player player(nullptr, nullptr, nullptr);
    std::string reason;
    if (!player.LoadGame(&store, &reason))
        return 0;
    CheckBounds(player, store.GetEntries().size(), bounds);
    if (player.mScreenSelect != nullptr)
        CheckWayOut(*player.mScreenSelect);
    for (int frame = 0; frame < 3; ++frame)
        player.Update(60);
    // What the game saves of itself is a game of this version.
    ProfileStore saved;
    if (player.SaveState(&saved) && !ScreenSelect::IsSavedVersionSupported(saved))
        Fail("a save of another version");
    CheckBounds(player, store.GetEntries().size() + saved.GetEntries().size(), bounds);
    return 0;
}
