#pragma once

#include "CEventListener.h"
#include "DelayedStep.h"
#include "ScreenRecord.h"
#include "ScriptFlags.h"
#include "ScriptRecord.h"
#include "ScriptStep.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class DirectorServices;
class GameApp;
class Intro;
class KivFile;
class MainMenu;
class SceneObject;
class SceneObjectNames;
class ScreenSelect;

// The running game: the game screen, the global script records (also the inventory), the script
// flags, the queue of items to hand over and the delayed steps.
class Player : public CEventListener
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

    // Tokens KEY=value or KEY separated by blanks or ';'. False only for a null text.
    static bool ParseCommand(const char* text, std::vector<ScriptStep>& out);
    // Reads Data/Scripts/<name>.xml into the screen's items (-1: the global items) and binds
    // them; false, nothing changed, when the file cannot be read or has no "items" element.
    bool LoadScript(const char* name, int screenIndex);
    // A fresh game from Data/Scripts/all.xml, one file per screen and "main".
    void StartGame();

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
    void PresentSuspect(const std::string& flag);

    DirectorServices* mServices;
    // RunActions calls in progress, and ACTION calls among them.
    int mRunDepth = 0;
    int mActionDepth = 0;
    int mStepBudget = kMaxStepsPerRun;
    bool mInDelayedPass = false;
    // Handlers removed while a list runs go when the outermost run returns.
    std::vector<HandlerDeletion> mHandlerDeletions;
};

} // namespace Tesk
