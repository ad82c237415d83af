#pragma once

#include "DelayedStep.h"
#include "GameDirector.h"
#include "PlayerGameView.h"
#include "ScreenRecord.h"
#include "ScriptFlags.h"
#include "ScriptRecord.h"
#include "ScriptStep.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Tesk
{

class DirectorPuzzleHost;
class DirectorServices;
class Graphics;
class GameApp;
class Intro;
class KivFile;
class MainMenu;
class SceneObject;
class SceneObjectNames;
class ScreenSelect;

// The running game: the game screen, the global script records (also the inventory), the script
// flags, the queue of items to hand over and the delayed steps.
class Player : public GameDirector
{
public:
    static constexpr int kKindCode = 6;
    // ACTION steps that call handlers which call handlers stop at this depth.
    static constexpr int kMaxActionDepth = 32;
    // Steps one outermost run (or one pass of the delayed queue) may execute: handlers that
    // call several handlers each would otherwise run for ever within the depth limit.
    static constexpr int kMaxStepsPerRun = 100000;
    // Steps queued during a pass of the delayed queue that still fall due in that pass.
    static constexpr std::size_t kMaxStepsQueuedPerPass = 1024;

    float fHint = 1.0f;
    std::unique_ptr<ScreenSelect> mScreenSelect;
    // The puzzles' road to this game: the puzzles the PUZZLE step makes report through it, and so
    // does the hint button's skip of one.
    std::unique_ptr<DirectorPuzzleHost> mPuzzleHost;
    Intro* mIntro = nullptr;
    int mUsedHints = 0;
    int mUsedSkips = 0;
    bool bSparkles = true;
    int mTipID = 0;
    float fShowHelp = 1.0f;
    int mFlyFromX = 0;
    int mFlyFromY = 0;
    bool mSavingAllowed = true;
    ScriptRecordList mItems;
    std::vector<std::string> mSpawnLater;
    ScriptFlags SF;
    std::vector<DelayedStep> mDelayed;
    GameApp* mApp;
    MainMenu* mMainMenu;
    int mFadeDark = 0;
    float mFadeAlpha = 0;
    bool mFadeDrawn = false;

    // services: the application's side of the game (see DirectorServices).
    Player(GameApp* app, MainMenu* owner, DirectorServices* services);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // elapsed in hundredths of a second.
    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void KeyChar(char key) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    // The black fade layer, once per frame.
    void DrawFade(Graphics* g);
    // Puts the global item of that name (compared without case) into the inventory; false when
    // there is none. The record keeps its address: a held item or a running handler stays valid.
    bool GiveItem(const char* name, float scale = 100);

    // Tokens KEY=value or KEY separated by blanks or ';'. False only for a null text.
    static bool ParseCommand(const char* text, std::vector<ScriptStep>& out);
    // Reads Data/Scripts/<name>.xml into the screen's items (-1: the global items) and binds
    // them; false, nothing changed, when the file cannot be read or has no "items" element. The
    // reason a file that is there was refused goes to refusal (empty when the file is missing),
    // or without one to a log line naming the file.
    bool LoadScript(const char* name, int screenIndex, std::string* refusal = nullptr);
    // Turns the SET, STORY and CLUE steps whose flag or diary page the save could not hold into
    // steps that do nothing, in their place, each with a log line naming the file and the line of
    // the element they came from.
    void RefuseLongSavedTexts(std::vector<ScriptStep>& steps, const char* file, const TiXmlElement& element);
    // A fresh game from Data/Scripts/all.xml, one file per screen and "main", after the game's own
    // scenes are checked (SceneRoster). A list that is missing, refused or without its scripts
    // element is a fatal error naming the file, and so is a file the list names that is missing
    // or refused, a screen that could be neither used nor left, and a cut-scene's layout the
    // scripts play that could not be.
    void StartGame() override;
    // The cut-scenes the loaded scripts play, each once.
    std::vector<std::string> CutSceneNames() const;

    ScriptRecord* FindRecord(const char* name, ScreenRecord* screen);
    int FindRecordIndex(const char* name, const ScriptRecordList* records) const;
    int GetRecordIndex(const ScriptRecord* record, const ScreenRecord* screen) const;
    static int FindRecordByObject(const ScriptRecordList& records, const SceneObject* object);
    int CountInventorySlots() const;
    // Some global item of that name (compared without case) is in the inventory.
    bool IsItemHeld(const char* name) const;

    // Runs one step list for the record; false only for an empty list.
    bool RunActions(std::vector<ScriptStep>* steps, ScriptRecord* record, bool instant);
    bool ExecuteStep(int kind, const char* argument, SceneObject* recordObject, SceneObject* stepTarget,
                     ScriptRecord* record, bool instant);
    void BindScreenObjects(int screenIndex);
    void BindStepTargets(std::vector<ScriptStep>* steps, int screenIndex);
    // elapsed in hundredths of a second.
    void RunDelayedSteps(float elapsed);
    // The delayed queue's share of the frame update: it counts down only after the first half
    // second of play time and while no settings dialog is open.
    void UpdateDelayedSteps(float elapsed);

    DirectorServices* Services() const { return mServices; }

    // The item list of a screen (-1: the global items); null for an index that is no screen.
    ScriptRecordList* RecordsOf(int screenIndex);

    // The diary steps: CLUE, CLUEREMOVE, IFCLUE and IFNOTCLUE, STORY. Without a diary the
    // lookups find nothing and the other steps leave the book alone.
    void ExecuteClue(const std::string& name);
    void ExecuteClueRemove(const std::string& name);
    bool IsClueInDiary(const std::string& name) const;
    void ExecuteStory(const std::string& name, bool instant);

private:
    struct HandlerDeletion
    {
        ScriptRecord* record;
        std::string name;
    };

    KivFile* SceneOf(int screenIndex) const;
    ScriptRecord* RecordAt(int screenIndex, int recordIndex);
    void QueueDelayed(const ScriptStep& step, const std::string& delay, ScriptRecord* record);
    void FinishHandlerDeletions();
    void BindStepTargets(std::vector<ScriptStep>& steps, const SceneObjectNames& names);
    // False (with one log line) once the run's step budget is spent.
    bool TakeStepBudget();
    void Log(const std::string& text);
    // The game cannot be made: the services' error box and end of the program.
    void ShowFatalError(const std::string& text);

    bool ExecuteObjectStep(int kind, const std::string& argument, SceneObject* own, SceneObject* target,
                           bool instant);
    bool ExecuteObjectCondition(int kind, const std::string& argument, SceneObject* own, SceneObject* target);
    void ExecuteTweenStep(int kind, const std::string& argument, SceneObject* own, SceneObject* target);
    void ExecuteHint(const std::string& argument, SceneObject* target);
    void ExecuteLock(const std::string& argument);
    void ExecuteAction(const std::string& name, ScriptRecord* record, bool instant);
    void ExecuteDeleteAction(const std::string& name, ScriptRecord* record);
    void ExecuteClueRef(SceneObject* own, SceneObject* target);
    void ExecuteSet(const std::string& flag);
    std::string GetText(const std::string& id);
    bool ExecuteInventoryStep(int kind, const std::string& argument, SceneObject* target,
                              ScriptRecord* record, SceneObject* own, bool instant);
    void ExecuteAdd(const std::string& argument, SceneObject* own, SceneObject* target, ScriptRecord* record,
                    bool instant);
    void ExecuteCursor(const std::string& argument, SceneObject* target, ScriptRecord* record);
    bool ExecuteMessageStep(int kind, const std::string& argument);
    // The screen of a screen item; null for a global item or none.
    ScreenRecord* ScreenOf(const ScriptRecord* record);
    bool ExecuteScreenStep(int kind, const std::string& argument, ScriptRecord* record, bool instant);
    void ExecuteNav(const std::string& argument, bool instant);
    void ExecuteQuake(const std::string& argument, ScriptRecord* record);
    void ExecuteHoScene(const std::string& argument, ScreenRecord& screen);
    void ExecutePuzzle(const std::string& argument, ScreenRecord& screen);
    bool ExecuteMediaStep(int kind, const std::string& argument, ScriptRecord* record, bool instant);
    // The overlay's share of the update; false while a full-screen cut-scene holds the rest.
    bool UpdateOverlay(float elapsed);
    void FinishOverlay(Intro* overlay);
    // The overlay becomes next; the old one is deleted, or after its update when one runs.
    void ReplaceOverlay(Intro* next);
    void RechargeHint(float elapsed);
    // The handler of the active screen's "INIT" item; with global, the global "INIT"'s when
    // the screen's item lacks it. False when none ran.
    bool RunScreenInitHandler(const std::string& name, bool global);
    void RunGlobalInitHandler(const char* name);
    // Input goes to a full-screen cut-scene when one plays, else to the game screen.
    CEventListener* InputTarget();
    void PresentSuspect(const std::string& flag);
    // The steps ACH and HELP.
    void ExecuteAchievement(const std::string& argument);
    void ExecuteHelp(const std::string& argument);

    DirectorServices* mServices;
    // RunActions calls in progress, and ACTION calls among them.
    int mRunDepth = 0;
    int mActionDepth = 0;
    int mStepBudget = kMaxStepsPerRun;
    bool mInDelayedPass = false;
    // Handlers removed while a list runs go when the outermost run returns.
    std::vector<HandlerDeletion> mHandlerDeletions;
    // The overlay whose update runs handlers, and whether a step replaced it meanwhile.
    Intro* mUpdatingOverlay = nullptr;
    bool mUpdatingOverlayDropped = false;
    PlayerGameView mView{*this};

    // Saving and loading a game into the player's profile.
public:
    // Delayed steps one pass of the flush before a save runs; the rest is dropped.
    static constexpr int kFlushStepsPerPass = 100;
    // False, nothing written, after QUIT or SHUTDOWN.
    bool SaveState(ProfileStore* store) override;
    // False, the game untouched, when the store holds no game this version can continue.
    bool LoadState(ProfileStore* store) override;
    // The main menu's calls. False with an empty reason when the store holds no game; false with a
    // text for the player when the saved game cannot be continued.
    bool LoadGame(ProfileStore* store, std::string* reason) override;
    void SaveGame(ProfileStore* store) override;
    RunningGameView* GetView() override { return &mView; }
    void ReleaseSceneImages() override;

private:
    // Runs queued delayed steps at once, at most kFlushStepsPerPass, and empties the queue.
    void FlushDelayedSteps();
    void SaveItems(ProfileStore* store);
    void LoadItems(ProfileStore* store);
    // The object at that index in the scene of that screen; null when either is none.
    SceneObject* SavedObject(int screenIndex, int objectIndex) const;
};

} // namespace Tesk
