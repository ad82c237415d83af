/*
 * Turns digit dials by named buttons: the first character of a button's name picks the dial and
 * the rest the direction. MouseDown asks for the clue, steps the dial and reports on all six
 * digits. MouseMove only keeps the pointer, which Draw needs to show the magnifier over a button
 * while the clue is lacking.
 */
#include "CSafePuzzle.h"

#include "AsciiClass.h"
#include "ClassicRandom.h"
#include "DialText.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "SceneText.h"

#include <string>

namespace
{

// Buttons are the objects whose names do not begin with a letter.
bool IsSafeButtonName(const char* name)
{
    return !Tesk::IsAsciiLetter(name[0]);
}

// The dial a button turns; -1 for a name that picks none of the six, which is no button.
int DialOf(const char* name)
{
    return name[0] >= '1' && name[0] <= '6' ? name[0] - '1' : -1;
}

} // namespace

CSafePuzzle::CSafePuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CSafePuzzle", scene, host)
{
    for (int& dial : mDials)
        dial = Tesk::ClassicRand() % 10;
    for (std::size_t i = 0; i < scene->mObjects.size(); ++i)
    {
        if (!IsSafeButtonName(scene->GetObjectName(static_cast<unsigned>(i))))
            continue;
        scene->mObjects[i]->mInvisible = 1;
        mButtons.Add(scene->mObjects[i].get());
    }
}

void CSafePuzzle::Update(float)
{
    mFrame.BeginUpdate();
}

void CSafePuzzle::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CSafePuzzle::MouseDown(int x, int y, int)
{
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    const char* name = mScene->GetObjectName(static_cast<unsigned>(index));
    int dialIndex = DialOf(name);
    if (dialIndex < 0)
        return;
    // Without the clue the click ends at the tip: the dials stay as they are and nothing is
    // reported.
    if (!mFrame.AskDirector(PuzzleCondition::IfClue, "pass"))
    {
        mFrame.ShowPuzzleTip("SAFE_COMBINATION");
        return;
    }
    mButtons.Press(mScene->mObjects[static_cast<std::size_t>(index)].get());
    int& dial = mDials[static_cast<std::size_t>(dialIndex)];
    // "3_up" raises the third dial; any other ending lowers it. Adding 9 before the remainder is
    // one step back without a negative value: 0 becomes 9 and 7 becomes 6.
    if (Tesk::SceneText::EqualsNoCase(name + 1, "_up"))
        dial = (dial + 1) % 10;
    else
        dial = (dial + 9) % 10;
    mFrame.PlaySound("SAFE_BUTTON");
    mFrame.FireScreenHandler(mDials == PuzzleCodes::kSafe ? "SOLVED" : "UNSOLVED");
}

void CSafePuzzle::MouseUp(int, int, int)
{
    mButtons.ReleaseAll();
}

void CSafePuzzle::Draw(Tesk::Graphics* g)
{
    // The digits stand 52 pixels apart, the first at x 187 and the sixth at 447 from the scene's
    // origin.
    for (std::size_t i = 0; i < mDials.size(); ++i)
        DrawDialText(g, Tesk::FONT_CORVANE, mScene->mAlpha, std::to_string(mDials[i]),
                     mScene->mOriginX + 187 + 52 * static_cast<int>(i), mScene->mOriginY + 195);
    const char* hovered = mFrame.NameAt(mFrame.PointerX(), mFrame.PointerY());
    // The same two conditions as in MouseDown, so the magnifier marks the buttons whose click
    // brings the tip.
    if (DialOf(hovered) >= 0 && !mFrame.AskDirector(PuzzleCondition::IfClue, "pass"))
        mFrame.ShowMagnifier();
}
