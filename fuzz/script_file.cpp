// A script file from untrusted bytes, read as the file of a screen and as "main" of a game whose
// screen scene holds a few objects (three of one name, a shadow, a tweened one): the items are
// bound and their own steps run, then every handler of every item, then the delayed queue.
#include "DirectorServices.h"
#include "FuzzWorkFolder.h"
#include "KivFileWriter.h"
#include "Player.h"
#include "SceneSheet.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "StageScenes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tesk;

namespace
{

// Answers the director's calls with no app, window, sound or profile behind them: void calls do
// nothing and queries return fixed values, so no dialog can hold up a run and the play time is the
// same in every run.
class QuietServices : public DirectorServices
{
public:
    TeskAppBase* GetApp() override { return nullptr; }
    void StartFade() override {}
    bool IsSettingsDialogOpen() override { return false; }
    float GetPlayTime() override { return 10; }
    void LogLine(const std::string&) override {}
    void AddPlayTime(float) override {}
    bool IsHardMode() override { return false; }
    void PlaySound(const char*, float, float, bool, bool) override {}
    void ReleaseSounds() override {}
    std::string GetString(const std::string&) override { return std::string(); }
    void SetSceneFlags(bool, bool, bool) override {}
    void FadeOutMusic() override {}
    SceneObject* FindCursorObject(const char*) override { return nullptr; }
    void SetBackToMenu() override {}
    void Shutdown() override {}
    void ShowFatalError(const std::string&) override {}
    void EndPlayWithFatalError(const std::string&) override {}
    void SaveProfile() override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void SetCursorByName(const char*) override {}
    void SetCursorPicture(SceneObject*) override {}
    // Reports success although nothing moves; GetPointerPosition goes on giving 0, 0.
    bool PlacePointer(int, int) override { return true; }
    void DrawBoardFade(Graphics*) override {}
    bool IsExtrasWindowOpen() override { return false; }
    void CloseAnsweredExtrasWindow() override {}

    // The game input's hooks.
    int RunOptionsDialog(int) override { return 0; }
    void RunDifficultyDialog() override {}
    void OpenGuide() override {}
    bool HasAchievement(int) override { return false; }
    void SetAchievement(int) override {}
    void DrawAchievementNotice(Graphics*, int, int, int, bool) override {}
    void CloseNoticeWindow() override {}
    bool CountMorphingObject() override { return false; }
    // Both outputs are set, since the caller's variables may hold nothing yet.
    void GetPointerPosition(int& x, int& y) override { x = y = 0; }
    bool IsBoardFading() override { return false; }
};

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// anything else opens it. An existing file is replaced whole, and its folder must already exist.
void WriteBytes(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes one scene's .scr, .dat and .png below Data in the current folder, so the work folder must
// be the current one before the call.
void WriteScene(const std::string& scene, const std::vector<std::string>& objects)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 8, 8});
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        int id = -1;
        for (int n = 0; n < writer.GetNameCount(); ++n)
            if (objects[static_cast<std::size_t>(n)] == objects[i])
                id = n;
        if (id < 0)
            id = writer.AddName(objects[i], {0});
        // Objects stand in a row 20 apart in list order: index 0 at x 0, index 7 at x 140.
        SceneObjectRecord record{
            .x = static_cast<std::int16_t>(20 * i), .y = 30, .nameId = static_cast<std::uint16_t>(id)};
        // Indexes 2, 5 and so on get a tween, so the eight objects of room have two and the three
        // of Items have one.
        if (i % 3 == 2)
            record.tween = SceneTweenRecord{.endMs = 1000, .targetX = 50};
        writer.AddObject(record);
    }
    // An output stream does not create folders, so this comes before the writes.
    std::filesystem::create_directories("Data/" + scene);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    WriteBytes("Data/" + scene + "/" + scene + ".scr", scr.data(), scr.size());
    WriteBytes("Data/" + scene + "/" + scene + ".dat", dat.data(), dat.size());
    WriteSceneSheet("Data/" + scene + "/" + scene + ".png", 8);
}

// A working folder of this process, in memory when it can be, holding the game's files.
void PrepareGame()
{
    // A function-local static is initialised once per process, so the scenes are built for the
    // first input and later inputs only rewrite the scripts.
    static const bool ready = [] {
        const std::filesystem::path root = FuzzWorkFolder();
        std::filesystem::create_directories(root / "Data" / "Scripts");
        // WriteScene and the WriteBytes calls use relative paths, so this has to come before them.
        std::filesystem::current_path(root);
        // Object names are written in the order of their first use.
        WriteScene("room", {"GATE", "LAMP", "LAMP_Shadow", "GATE", "DOOR", "GATE", "#z2KEY", "gate"});
        WriteScene("Items", {"KEY", "BIG_KEY", "BIG_LAMP"});
        WriteStageScenes(root, Tesk::SceneStage::Game);
        const std::string all = "<scripts><script name=\"room\"/><script name=\"main\"/></scripts>";
        WriteBytes("Data/Scripts/all.xml", all.data(), all.size());
        return true;
    }();
    static_cast<void>(ready);
}

// The limits bound the work of one input: 64 records of 16 handlers make at most 1024 runs per
// list.
void RunHandlers(Player& player, ScriptRecordList& records)
{
    for (std::size_t i = 0; i < records.size() && i < 64; ++i)
        for (std::size_t h = 0; h < records[i]->mHandlers.size() && h < 16; ++h)
            player.RunActions(&records[i]->mHandlers[h].mSteps, records[i].get(), false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PrepareGame();
    WriteBytes("Data/Scripts/room.xml", data, size);
    WriteBytes("Data/Scripts/main.xml", data, size);
    // Declared before the player, which is given its address, so it is destroyed after the player.
    QuietServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();
    // Input that gives no screen ends here; the use of mScreens[0] below relies on it.
    if (player.mScreenSelect->mScreens.empty())
        return 0;
    for (auto& item : player.mItems)
        if (item->mUsed < 0)
            item->mUsed = 0;
    RunHandlers(player, player.mScreenSelect->mScreens[0].mItems);
    RunHandlers(player, player.mItems);
    // With several passes, a step queued during one pass can still come due in a later one.
    for (int pass = 0; pass < 4; ++pass)
        player.UpdateDelayedSteps(150);
    // The game screen unlocks the scene when it changes screen.
    player.ExecuteStep(LOCK, "", nullptr, nullptr, nullptr, false);
    return 0;
}
