/*
 * Gives a puzzle its object lookups, its pointer position and its calls to the host. A failed
 * Require sets mInert, which silences FireScreenHandler but not the other host calls. Reports
 * fired before the first BeginUpdate wait in mPendingReports and go out from it in the order they
 * were made.
 */
#include "PuzzleFrame.h"

#include "KivFile.h"

PuzzleFrame::PuzzleFrame(const char* className, Tesk::KivFile* scene, PuzzleHost& host)
    : mClassName(className), mScene(scene), mHost(host)
{
}

Tesk::SceneObject* PuzzleFrame::Require(const char* name)
{
    Tesk::SceneObject* object = Find(name);
    if (object == nullptr && !mInert)
    {
        mInert = true;
        mHost.LogLine(std::string(mClassName) + ": the scene has no object \"" + name +
                      "\"; the puzzle takes no input");
    }
    // A missing object still comes back as null, so callers have to check IsInert before using
    // what they looked up.
    return object;
}

Tesk::SceneObject* PuzzleFrame::Find(const char* name) const
{
    Tesk::SceneObject* object = mScene != nullptr ? mScene->FindObject(name) : nullptr;
    // A piece the puzzle works on shows its turn on every display.
    if (object != nullptr)
        object->mTurnShown = 1;
    return object;
}

void PuzzleFrame::BeginUpdate()
{
    // Has to be set before the loop, or FireScreenHandler would queue the reports again instead of
    // sending them.
    mUpdated = true;
    std::vector<std::string> pending;
    // Emptying the member first means that no report goes out twice and that the loop walks a list
    // no handler can change.
    pending.swap(mPendingReports);
    for (const std::string& handler : pending)
        FireScreenHandler(handler.c_str());
}

void PuzzleFrame::FireScreenHandler(const char* handlerName)
{
    // Queued reports pass here again on their way out, so a puzzle that turned inert after queuing
    // them sends none.
    if (mInert)
        return;
    // During construction the screen does not hold the puzzle yet, and the handler could start
    // another puzzle on it; the report waits for the first update.
    if (!mUpdated)
        mPendingReports.emplace_back(handlerName);
    else
        mHost.FireScreenHandler(mScene, handlerName);
}

bool PuzzleFrame::AskDirector(PuzzleCondition condition, const char* name)
{
    return mHost.AskDirector(condition, name);
}

void PuzzleFrame::ShowPuzzleTip(const char* textId)
{
    mHost.ShowTip(mHost.GetString(textId));
}

void PuzzleFrame::PlaySound(const char* name, float minVolume, float maxVolume)
{
    mHost.PlaySound(name, minVolume, maxVolume);
}

std::string PuzzleFrame::GetString(const char* id)
{
    return mHost.GetString(id);
}

int PuzzleFrame::HitTest(int x, int y) const
{
    return mScene != nullptr ? mScene->HitTest(x, y, 0) : -1;
}

const char* PuzzleFrame::NameAt(int x, int y) const
{
    int index = HitTest(x, y);
    // An index of 0 or more implies a scene, because HitTest gives -1 without one.
    return index >= 0 ? mScene->GetObjectName(static_cast<unsigned>(index)) : "";
}

int PuzzleFrame::SceneX(int x) const
{
    // Unlike HitTest, this needs a scene. With the origin at 100, screen x 130 is scene x 30.
    return x - mScene->mOriginX;
}

int PuzzleFrame::SceneY(int y) const
{
    return y - mScene->mOriginY;
}

void PuzzleFrame::TrackPointer(int x, int y)
{
    mPointerX = x;
    mPointerY = y;
}

void PuzzleFrame::ShowMagnifier()
{
    mHost.SetCursorByName("magnify");
}
