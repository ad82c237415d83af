/*
 * Runs a keypad in which invisible "b_" hit areas take the clicks and the "button_" picture with
 * the same digit shows whether a key is down. A press hides that picture through mKeys, and the
 * release reads the mHidden flags back, so the scene's objects hold the entry and no list of typed
 * keys is kept. The release then raises the keys, waits for more, or fires "SOLVED", after which
 * input is ignored.
 */
#include "CKeypadlock.h"

#include "KivFile.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "SceneObject.h"
#include "SceneText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace
{

bool IsHitArea(const char* name)
{
    return std::strncmp(name, "b_", 2) == 0;
}

// The key of a "button_" picture; -1 for other names and for a "button_" name without a digit.
int KeyOfPicture(const char* name)
{
    // "button_" has seven characters, so name[7] is the first one after it: "button_4" gives 4. In
    // a bare "button_" it is the closing zero, which is no digit.
    if (!Tesk::SceneText::StartsWithNoCase(name, "button_") || !Tesk::SceneText::IsDigit(name[7]))
        return -1;
    return name[7] - '0';
}

bool InCode(int key)
{
    return std::find(PuzzleCodes::kKeypad.begin(), PuzzleCodes::kKeypad.end(), key) !=
           PuzzleCodes::kKeypad.end();
}

} // namespace

CKeypadlock::CKeypadlock(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CKeypadlock", scene, host)
{
    std::vector<Tesk::SceneObject*> hitAreas;
    for (std::size_t i = 0; i < scene->mObjects.size(); ++i)
    {
        const char* name = scene->GetObjectName(static_cast<unsigned>(i));
        if (IsHitArea(name))
        {
            hitAreas.push_back(scene->mObjects[i].get());
            // Every key needs the picture that shows it up.
            if (Tesk::SceneText::IsDigit(name[2]))
                mFrame.Require((std::string("button_") + name[2]).c_str());
        }
        if (KeyOfPicture(name) >= 0)
            mKeys.Add(scene->mObjects[i].get());
    }
    if (mFrame.IsInert())
        return;
    // Marked after the inert test, so an inert puzzle leaves mInvisible as the scene set it.
    for (Tesk::SceneObject* area : hitAreas)
        area->mInvisible = 1;
}

void CKeypadlock::Update(float)
{
    mFrame.BeginUpdate();
}

bool CKeypadlock::CodeUnknown()
{
    return mFrame.AskDirector(PuzzleCondition::IfClear, "STORY_PLATE");
}

void CKeypadlock::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CKeypadlock::Draw(Tesk::Graphics*)
{
    if (mSolved || mFrame.IsInert())
        return;
    int index = mFrame.HitTest(mFrame.PointerX(), mFrame.PointerY());
    // The director is asked last, and so only while the pointer is over an invisible object.
    if (index >= 0 && mScene->mObjects[static_cast<std::size_t>(index)]->mInvisible != 0 && CodeUnknown())
        mFrame.ShowMagnifier();
}

void CKeypadlock::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    const char* name = mFrame.NameAt(x, y);
    // A hit area without a key digit is no key.
    if (!IsHitArea(name) || !Tesk::SceneText::IsDigit(name[2]))
        return;
    if (CodeUnknown())
    {
        mFrame.ShowPuzzleTip("KEYPADPASS");
        return;
    }
    if (Tesk::SceneObject* picture = mFrame.Find((std::string("button_") + name[2]).c_str()))
        mKeys.Press(picture);
    mFrame.PlaySound("BTN_PUSH");
}

void CKeypadlock::MouseUp(int, int, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    // Indexed by digit, so two pictures of the same key count once.
    std::array<bool, 10> down{};
    for (std::size_t i = 0; i < mScene->mObjects.size(); ++i)
    {
        int key = KeyOfPicture(mScene->GetObjectName(static_cast<unsigned>(i)));
        if (key >= 0 && mScene->mObjects[i]->mHidden != 0)
            down[static_cast<std::size_t>(key)] = true;
    }
    int count = 0;
    for (int key = 0; key < 10; ++key)
    {
        if (!down[static_cast<std::size_t>(key)])
            continue;
        // One key outside the code is enough to raise them all, however many right ones are down.
        if (!InCode(key))
        {
            mFrame.PlaySound("BTN_POP");
            // Only the keys come up: other pictures of the close-up keep their state.
            mKeys.ReleaseAll();
            return;
        }
        ++count;
    }
    // Each counted key is in the code, so a full count means the whole code is down, whatever the
    // order. The digits of the code must differ, as a repeated one would count only once.
    if (count != static_cast<int>(PuzzleCodes::kKeypad.size()))
        return;
    for (const auto& object : mScene->mObjects)
        if (object->mInvisible != 0)
            object->mHidden = 1;
    mFrame.FireScreenHandler("SOLVED");
    mSolved = true;
}
