/*
 * Passes a solver's presses, right clicks and waits to the driver, and reads from the host's
 * reports whether the active scene's puzzle is solved.
 */
#include "DriverHand.h"

#include "KivFile.h"
#include "SceneObject.h"

#include <algorithm>

bool DriverHand::Solved()
{
    std::vector<std::string> reports = mDriver.Host().Reports();
    std::string solved = "SOLVED@" + std::string(Scene()->mName);
    return std::find(reports.begin(), reports.end(), solved) != reports.end();
}

void DriverHand::Down(int x, int y)
{
    mDriver.MouseDown(x, y);
    // Looked up after the press is delivered, so the hit test sees the scene as the press left it.
    Tesk::KivFile* scene = Scene();
    int index = scene->HitTest(x, y, 0);
    if (index < 0)
        return;
    const Tesk::SceneObject& object = *scene->mObjects[static_cast<std::size_t>(index)];
    std::string name = scene->GetObjectName(static_cast<unsigned>(index));
    // Nothing resets mClosed, so Puzzle() returns null from here on.
    if (!object.IsPassive() && std::find(mClosers.begin(), mClosers.end(), name) != mClosers.end())
        mClosed = true;
}

void DriverHand::RightClick(int x, int y)
{
    mDriver.MouseDown(x, y, -1);
    mDriver.MouseUp(x, y, -1);
}

void DriverHand::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        mDriver.Frame(1.0f);
}
