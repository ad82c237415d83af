/*
 * Passes the puzzles' requests on to the Player and, through it, to the game screen, the
 * application and the director's services. Apart from AskDirector, which goes straight to the
 * Player, the calls do nothing or return an empty, zero or false result when the object they need
 * is absent. The host keeps only a reference, so the Player must outlive it. RegisterTablePuzzles
 * stands apart and fills the puzzle registry.
 */
#include "DirectorPuzzleHost.h"

#include "CEventListener.h"
#include "CreatePuzzle.h"
#include "DirectorServices.h"
#include "GameApp.h"
#include "Player.h"
#include "PuzzleRegistry.h"
#include "ScreenSelect.h"

namespace Tesk
{

void DirectorPuzzleHost::FireScreenHandler(KivFile* scene, const char* handlerName)
{
    ScreenSelect* screens = mPlayer.mScreenSelect.get();
    int index = screens != nullptr ? screens->FindScreenByScene(scene) : -1;
    if (index < 0 || handlerName == nullptr)
        return;
    // The INIT record is looked up for the screen that shows this scene; a screen without that
    // record or handler runs nothing.
    ScriptRecord* init = mPlayer.FindRecord("INIT", &screens->mScreens[static_cast<std::size_t>(index)]);
    int handler = init != nullptr ? init->FindHandler(handlerName) : -1;
    if (handler >= 0)
        mPlayer.RunActions(&init->mHandlers[static_cast<std::size_t>(handler)].mSteps, init, false);
}

bool DirectorPuzzleHost::AskDirector(PuzzleCondition condition, const char* name)
{
    // The enum's value is used directly as the step number, so PuzzleCondition has to keep the
    // numbers that ExecuteStep understands.
    return mPlayer.ExecuteStep(static_cast<int>(condition), name, nullptr, nullptr, nullptr, false);
}

void DirectorPuzzleHost::ShowTip(const std::string& text)
{
    if (mPlayer.mScreenSelect != nullptr)
        mPlayer.mScreenSelect->ShowTip(text);
}

void DirectorPuzzleHost::PlaySound(const char* name, float minVolume, float maxVolume)
{
    // The two false arguments are release and loop: the sound is started once and not stopped.
    if (mPlayer.Services() != nullptr && name != nullptr)
        mPlayer.Services()->PlaySound(name, minVolume, maxVolume, false, false);
}

void DirectorPuzzleHost::SetCursorByName(const char* name)
{
    if (mPlayer.mApp != nullptr)
        mPlayer.mApp->SetCursorByName(name);
}

std::string DirectorPuzzleHost::GetString(const std::string& id)
{
    return mPlayer.Services() != nullptr ? mPlayer.Services()->GetString(id) : std::string();
}

float DirectorPuzzleHost::GetPanelY()
{
    return mPlayer.mScreenSelect != nullptr ? mPlayer.mScreenSelect->PanelY() : 0.0f;
}

void DirectorPuzzleHost::ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found)
{
    if (mPlayer.mScreenSelect != nullptr)
        mPlayer.mScreenSelect->ShowDialog(text, 0, tag, force, talk, found);
}

bool DirectorPuzzleHost::IsDialogShown()
{
    return mPlayer.mScreenSelect != nullptr && mPlayer.mScreenSelect->mBoxUp;
}

bool DirectorPuzzleHost::IsOverHud(int x, int y)
{
    return mPlayer.mScreenSelect != nullptr && mPlayer.mScreenSelect->IsOverHud(x, y);
}

bool DirectorPuzzleHost::Is3D()
{
    TeskAppBase* app = mPlayer.Services() != nullptr ? mPlayer.Services()->GetApp() : nullptr;
    return app != nullptr && app->Is3D();
}

void DirectorPuzzleHost::LogLine(const std::string& text)
{
    if (mPlayer.Services() != nullptr)
        mPlayer.Services()->LogLine(text);
}

void RegisterTablePuzzles()
{
    for (const PuzzleTableEntry& entry : PuzzleTable())
        if (entry.make != nullptr)
            RegisterPuzzle(entry.name, [entry](KivFile* scene, PuzzleHost& host) {
                return entry.make(scene, host, entry.variant);
            });
}

} // namespace Tesk
