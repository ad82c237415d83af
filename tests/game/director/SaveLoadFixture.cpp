/*
 * Builds the small game folder and the played state that the save tests start from. The
 * constructor writes the folder, makes a player over it and starts it; PlayABit then sets values
 * whose saved keys the tests know by number. Screen, object and record indexes follow from the
 * order in which things are added here, so reordering them changes the expected keys.
 */
#include "SaveLoadFixture.h"

#include "Diary.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "ObjectTween.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

namespace DirectorTest
{

namespace
{

Tesk::KivFileWriter HallScene()
{
    Tesk::KivFileWriter writer = SceneWriter({"DOOR", "KEY", "LAMP", "VASE"});
    // Added after the four named objects, CLOCK gets index 4, as in the key S5_0_4.
    const int clock = writer.AddName("CLOCK", {0});
    writer.AddObject({.x = 60,
                      .y = 30,
                      .nameId = static_cast<std::uint16_t>(clock),
                      .tween = Tesk::SceneTweenRecord{.startMs = 0, .endMs = 4000, .targetX = 90}});
    return writer;
}

} // namespace

void WriteSaveLoadGame(GameFolder& folder)
{
    folder.AddScene("hall", HallScene());
    folder.AddSheet("hall");
    folder.AddScene("study", {"BOOK", "NOTE", "PEN", "CUP"});
    folder.AddScene("attic", {"RING", "SPOON", "FORK", "COMB", "BELL"});
    folder.AddScreenList({"hall", "study", "attic", "main"});
    folder.AddScript("hall", R"(<items>
        <item name="INIT"><action name="ENTER" script="IFCLEAR=HALL_SEEN SET=HALL_SEEN"/></item>
        <item name="DOOR"/><item name="LAMP"/></items>)");
    folder.AddScript("study", R"(<items>
        <item name="INIT"/>
        <item name="NOTE"><action name="CHAIN" script="STORY=S DELAY=1 ACTION=CHAIN"/></item>
        </items>)");
    folder.AddScript("attic", R"(<items><item name="RING"/></items>)");
    folder.AddScript("main", R"(<items><item name="KEY"/><item name="COIN"/><item name="MAP"/></items>)");
}

SaveLoadGame::SaveLoadGame()
{
    WriteSaveLoadGame(folder);
    player = FreshPlayer();
    player->StartGame();
}

// The player is given a pointer to this object's services, so keep the SaveLoadGame alive while
// the player is in use.
std::unique_ptr<Tesk::Player> SaveLoadGame::FreshPlayer()
{
    return std::make_unique<Tesk::Player>(nullptr, nullptr, &services);
}

void SaveLoadGame::PlayABit()
{
    Run("SET=DOOR_OPEN SET=ASKED_BUTLER CLUE=LETTER STORY=INTRO");
    player->GiveItem("KEY");
    player->GiveItem("MAP");
    // Giving an item moves its record to the end: KEY, COIN, MAP becomes COIN, MAP, KEY and then
    // COIN, KEY, MAP. So 2 is MAP and 0 is COIN.
    player->mItems[2]->mGroup = 3;
    player->mItems[2]->mObjectTarget = Object(1, "PEN");
    player->mItems[0]->mObject = Object(1, "CUP");
    player->mUsedHints = 2;
    player->fHint = 0.5f;
    player->mTipID = 7;
    Tesk::ScreenSelect& screens = *player->mScreenSelect;
    Object(0, "LAMP")->Hide(false);
    Object(0, "VASE")->mAlpha = 100.5f;
    Object(0, "VASE")->mFlags = 0x41;
    Object(1, "BOOK")->mInvisible = 1;
    Tesk::ObjectTween& tween = *Object(0, "CLOCK")->mTween;
    tween.mTime = 1.2345f;
    tween.mRunning = 1;
    tween.mDrawAtEnd = 1;
    Tesk::ScreenRecord& attic = Screen(2);
    attic.mHoSceneItems = {3, 1, 4};
    attic.mHoItem = "RING";
    attic.mIsHoScene = 1;
    screens.mRain = 1;
    screens.mInventoryPos = 1;
    // Screen 1 and not 0, because a zero index gets no key in the save.
    screens.GoToScreen(1);
}

// Targets are bound against the screen active at the call, so HIDE=DOOR needs the hall shown.
// Steps behind a DELAY still go to mDelayed when `instant` is true.
bool SaveLoadGame::Run(const std::string& steps, Tesk::ScriptRecord* record, bool instant)
{
    std::vector<Tesk::ScriptStep> list;
    Tesk::Player::ParseCommand(steps.c_str(), list);
    player->BindStepTargets(&list, player->mScreenSelect->mActiveScreen);
    return player->RunActions(&list, record, instant);
}

Tesk::ScreenRecord& SaveLoadGame::Screen(int index)
{
    // An index past the end makes at() throw, and so does a negative one, which turns into a huge
    // size_t.
    return player->mScreenSelect->mScreens.at(static_cast<std::size_t>(index));
}

Tesk::SceneObject* SaveLoadGame::Object(int screen, const char* name)
{
    return Screen(screen).mScene->FindObject(name);
}

// A refused save, as after QUIT, comes back as an empty map. Saving also runs the player's delayed
// steps, so this call can change the player.
std::map<std::string, std::string> SavedKeys(Tesk::Player& player)
{
    Tesk::ProfileStore store;
    player.SaveState(&store);
    return store.GetEntries();
}

} // namespace DirectorTest
