// Loads a game from a profile store of fuzzed keys (one "key=value" a line) over a small game of
// three screens, plays a few frames and saves it again. A key written "@N..." stands for the N-th
// key name the game saves (N one character from '0') followed by the rest, so that mutations land
// on the real names: "@Z_0_4=1500" is "S5_0_4=1500". Every list the load builds stays within the
// store's entries and every index it keeps names something of the game.
#include "FuzzProfileKeys.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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
                                 "PagesText"};
constexpr std::size_t kKeyCount = sizeof(kKeyNames) / sizeof(kKeyNames[0]);

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteScene(const std::filesystem::path& root, const std::string& name,
                const std::vector<std::string>& objects)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        const int id = writer.AddName(objects[i], {0});
        SceneObjectRecord object{
            .x = static_cast<std::int16_t>(10 * i), .y = 20, .nameId = static_cast<std::uint16_t>(id)};
        if (i % 3 == 2)
            object.tween = SceneTweenRecord{.endMs = 2000, .targetX = 50};
        writer.AddObject(object);
    }
    const std::vector<std::uint8_t> scr = writer.ScrBytes();
    const std::vector<std::uint8_t> dat = writer.DatBytes();
    WriteFile(root / "Data" / name / (name + ".scr"), std::string(scr.begin(), scr.end()));
    WriteFile(root / "Data" / name / (name + ".dat"), std::string(dat.begin(), dat.end()));
}

// The game's folder becomes the working folder for the whole run.
void MakeGame()
{
    static const bool made = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("tesk_fuzz_game_load_" + std::to_string(getpid()));
        WriteScene(root, "hall", {"DOOR", "KEY", "CLOCK", "LAMP"});
        WriteScene(root, "study", {"BOOK", "NOTE", "PEN", "CUP", "INK"});
        WriteScene(root, "attic", {"RING", "SPOON", "FORK"});
        const std::filesystem::path scripts = root / "Data" / "Scripts";
        WriteFile(scripts / "all.xml",
                  "<scripts><script name=\"hall\"/><script name=\"study\"/><script name=\"attic\"/>"
                  "<script name=\"main\"/></scripts>");
        WriteFile(scripts / "hall.xml",
                  "<items><item name=\"INIT\"><action name=\"ENTER\" "
                  "script=\"IFCLEAR=SEEN SET=SEEN DELAY=1 STORY=HALL\"/></item>"
                  "<item name=\"DOOR\"/><item name=\"KEY\" script=\"IFSET=TOOK HIDE\"/></items>");
        WriteFile(scripts / "study.xml",
                  "<items><item name=\"INIT\"><action name=\"ENTER\" script=\"LOCK=NOTE\"/></item>"
                  "<item name=\"NOTE\"><action name=\"CLICK\" script=\"CLUE=NOTE ADD=MAP\"/></item></items>");
        WriteFile(scripts / "attic.xml", "<items><item name=\"RING\"/></items>");
        WriteFile(scripts / "main.xml", "<items><item name=\"KEY\"/><item name=\"MAP\"/><item name=\"COIN\"/>"
                                        "<item name=\"INIT\"/></items>");
        std::filesystem::current_path(root);
        return true;
    }();
    (void)made;
}

// "@N..." stands for the N-th saved key name followed by the rest.
std::string RealKey(const std::string& key)
{
    if (key.size() < 2 || key[0] != '@')
        return key;
    return kKeyNames[static_cast<unsigned char>(key[1] - '0') % kKeyCount] + key.substr(2);
}

// Flags the game's own handlers may set while the loaded game enters its screen ("SEEN").
constexpr std::size_t kScriptFlags = 1;
// The global items of main.xml.
constexpr std::size_t kGameItems = 4;

void Fail(const char* what)
{
    std::fprintf(stderr, "game_load: %s\n", what);
    std::abort();
}

void CheckBounds(Player& player, std::size_t entries)
{
    if (player.SF.Names().size() > entries + kScriptFlags)
        Fail("more flags than the store holds");
    // Without a stored item count the items stay as a new game has them.
    if (player.mSpawnLater.size() > entries || player.mItems.size() > std::max(entries, kGameItems))
        Fail("a list longer than the store holds");
    if (player.mScreenSelect == nullptr)
        return;
    ScreenSelect& screens = *player.mScreenSelect;
    if (screens.GetActiveScreen() == nullptr || screens.mInventoryPos < 0)
        Fail("no screen shown, or an inventory scrolled before its start");
    for (const ScreenRecord& screen : screens.mScreens)
        for (int object : screen.mHoSceneItems)
            if (object < 0 || static_cast<std::size_t>(object) >= screen.mScene->mObjects.size())
                Fail("a hidden-object entry naming no object");
    for (const auto& record : player.mItems)
        for (const SceneObject* object : {record->mObject, record->mObjectTarget})
            if (object != nullptr && screens.FindScreenByScene(object->mScene) < 0)
                Fail("an item object of no screen");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MakeGame();
    ProfileStore store;
    ReadFuzzProfileKeys(data, size, store, RealKey);

    Player player(nullptr, nullptr, nullptr);
    std::string reason;
    if (!player.LoadGame(&store, &reason))
        return 0;
    CheckBounds(player, store.GetEntries().size());
    for (int frame = 0; frame < 3; ++frame)
        player.Update(60);
    // What the game saves of itself is a game of this version.
    ProfileStore saved;
    if (player.SaveState(&saved) && !ScreenSelect::IsSavedVersionSupported(saved))
        Fail("a save of another version");
    CheckBounds(player, store.GetEntries().size() + saved.GetEntries().size());
    return 0;
}
