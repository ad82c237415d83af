#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObjectNames.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptValue.h"
#include "Trace.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// Steps whose copies reach every object of the name they give.
bool ReachesEveryNamedObject(int kind)
{
    return kind == HIDE || kind == SHOW || kind == DISABLE || kind == PLAY || kind == STOP;
}

} // namespace

bool Player::RunActions(std::vector<ScriptStep>* steps, ScriptRecord* record, bool instant)
{
    if (steps == nullptr || steps->empty())
        return false;
    if (mRunDepth == 0 && !mInDelayedPass)
        mStepBudget = kMaxStepsPerRun;
    ++mRunDepth;
    SceneObject* own = record != nullptr ? record->mObject : nullptr;
    bool running = true;
    bool elsePending = false;
    bool lastFailed = false;
    for (std::size_t i = 0; i < steps->size(); ++i)
    {
        const ScriptStep& step = (*steps)[i];
        if (step.mKind == ELSE)
        {
            elsePending = true;
            continue;
        }
        if (step.mKind == DELAY && i + 1 < steps->size())
        {
            QueueDelayed((*steps)[i + 1], step.mArgument, record);
            ++i;
            continue;
        }
        if (step.mKind != BREAK && !TakeStepBudget())
            break;
        if (elsePending)
        {
            elsePending = false;
            if (lastFailed)
            {
                ExecuteStep(step.mKind, step.mArgument.c_str(), own, step.mTarget, record, instant);
                lastFailed = false;
            }
            continue;
        }
        if (running)
        {
            if (step.mKind == BREAK)
                break;
            lastFailed = !ExecuteStep(step.mKind, step.mArgument.c_str(), own, step.mTarget, record, instant);
            running = !lastFailed;
            continue;
        }
        if (!IsScriptCondition(step.mKind))
            running = true;
    }
    if (--mRunDepth == 0)
        FinishHandlerDeletions();
    return true;
}

bool Player::TakeStepBudget()
{
    if (mStepBudget > 0)
    {
        --mStepBudget;
        return true;
    }
    if (mStepBudget == 0)
    {
        Log("Script steps stopped: more than " + std::to_string(kMaxStepsPerRun) + " in one run");
        mStepBudget = -1;
    }
    return false;
}

void Player::Log(const std::string& text)
{
    if (mServices != nullptr)
        mServices->LogLine(text);
    else
        DebugPrint("%s\n", text.c_str());
}

void Player::QueueDelayed(const ScriptStep& step, const std::string& delay, ScriptRecord* record)
{
    DelayedStep& queued = mDelayed.emplace_back();
    queued.mStep = step;
    queued.mSeconds = ParseScriptValue(delay.c_str());
    // "nan" or "inf" would never come due and never leave the queue.
    if (!std::isfinite(queued.mSeconds))
        queued.mSeconds = 0;
    // Without a record the step waits as a global one of no record, and runs with none.
    if (record != nullptr)
    {
        queued.mScreenIndex = record->mScreenIndex;
        const ScriptRecordList* records = RecordsOf(record->mScreenIndex);
        queued.mRecordIndex = records != nullptr ? IndexOfRecord(*records, record) : -1;
    }
}

void Player::FinishHandlerDeletions()
{
    std::vector<HandlerDeletion> deletions;
    deletions.swap(mHandlerDeletions);
    for (const HandlerDeletion& deletion : deletions)
    {
        int index = deletion.record->FindHandler(deletion.name.c_str());
        if (index >= 0)
            deletion.record->mHandlers.erase(deletion.record->mHandlers.begin() + index);
    }
}

void Player::BindScreenObjects(int screenIndex)
{
    ScriptRecordList* records = RecordsOf(screenIndex);
    if (mScreenSelect == nullptr || records == nullptr)
        return;
    // Global items have no screen: their objects, step targets and handler targets stay null.
    KivFile* scene = SceneOf(screenIndex);
    if (scene != nullptr)
    {
        SceneObjectNames names(scene);
        for (auto& record : *records)
            record->mObject = names.Find(record->mName);
        for (auto& record : *records)
        {
            BindStepTargets(record->mSteps, names);
            for (ScriptHandler& handler : record->mHandlers)
            {
                BindStepTargets(handler.mSteps, names);
                if (!handler.mTarget.empty())
                    handler.mTargetObject = names.Find(handler.mTarget);
            }
        }
    }
    for (std::size_t i = 0; i < records->size(); ++i)
    {
        ScriptRecord* record = (*records)[i].get();
        RunActions(&record->mSteps, record, true);
    }
}

void Player::BindStepTargets(std::vector<ScriptStep>* steps, int screenIndex)
{
    KivFile* scene = SceneOf(screenIndex);
    if (steps != nullptr && scene != nullptr)
        BindStepTargets(*steps, SceneObjectNames(scene));
}

void Player::BindStepTargets(std::vector<ScriptStep>& steps, const SceneObjectNames& names)
{
    std::size_t count = steps.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (steps[i].mArgument.empty())
            continue;
        if (steps[i].mTarget == nullptr)
            steps[i].mTarget = names.Find(steps[i].mArgument);
        if (!ReachesEveryNamedObject(steps[i].mKind))
            continue;
        // The copies go to the end of the list, which may move its steps meanwhile.
        const ScriptStep step = steps[i];
        names.ForEachRaw(step.mArgument, [&steps, &step](SceneObject* object) {
            if (object == step.mTarget)
                return;
            ScriptStep copy = step;
            copy.mTarget = object;
            steps.push_back(std::move(copy));
        });
    }
}

void Player::RunDelayedSteps(float elapsed)
{
    float dt = elapsed * 0.01f;
    mStepBudget = kMaxStepsPerRun;
    mInDelayedPass = true;
    // Steps queued during the pass count down in it too, up to a bound: a step that queues
    // itself without delay would otherwise keep the pass going for ever.
    std::size_t end = mDelayed.size() + kMaxStepsQueuedPerPass;
    std::size_t i = 0;
    for (; i < mDelayed.size() && i < end; ++i)
    {
        mDelayed[i].mSeconds -= dt;
        if (mDelayed[i].mSeconds > 0)
            continue;
        // Running may queue more steps; the copy stays valid when the queue grows.
        std::vector<ScriptStep> step{mDelayed[i].mStep};
        RunActions(&step, RecordAt(mDelayed[i].mScreenIndex, mDelayed[i].mRecordIndex), false);
    }
    mInDelayedPass = false;
    // Every step that ran leaves the queue; those the pass did not reach wait for the next.
    auto visited = mDelayed.begin() + static_cast<std::ptrdiff_t>(i);
    mDelayed.erase(std::remove_if(mDelayed.begin(), visited,
                                  [](const DelayedStep& queued) { return queued.mSeconds <= 0; }),
                   visited);
}

void Player::UpdateDelayedSteps(float elapsed)
{
    if (mServices != nullptr && (mServices->GetPlayTime() <= 0.5f || mServices->IsSettingsDialogOpen()))
        return;
    RunDelayedSteps(elapsed);
}

} // namespace Tesk
