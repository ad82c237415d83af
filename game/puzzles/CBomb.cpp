/*
 * Turns clicks on the pad's pictures into an eight-place row of digits, judges the row when it is
 * full, and runs the countdown. A press reveals the key's picture; the release finds the key by
 * that visibility, shifts its digit in and releases the pictures, so the two events work as a pair
 * through mInvisible. Judge either ends the puzzle or empties the row. Once it is solved,
 * mSinceSolved times what Update and Draw do.
 */
#include "CBomb.h"

#include "KivFile.h"
#include "PlacedPicture.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "SceneObject.h"
#include "SceneText.h"

#include <cstdio>
#include <string>

namespace
{

bool IsClearKey(const char* name)
{
    return Tesk::SceneText::EqualsNoCase(name, "enter") || Tesk::SceneText::EqualsNoCase(name, "reset");
}

// Only the first character is tested, and MouseUp later takes the digit's value from it, so a
// key's name must start with its digit. "digit_3" and "sm_digit_3" start with a letter and so are
// no keys.
bool IsKey(const char* name)
{
    return Tesk::SceneText::IsDigit(name[0]) || IsClearKey(name);
}

} // namespace

CBomb::CBomb(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CBomb", scene, host), mCode(mFrame.Require("code"))
{
    for (std::size_t digit = 0; digit < 10; ++digit)
        mSmallDigits[digit] = mFrame.Require(("sm_digit_" + std::to_string(digit)).c_str());
    mUnderscore = mFrame.Require("sm_digit_under");
    mTimer = mFrame.Require("timer");
    for (std::size_t digit = 0; digit < 10; ++digit)
        mClockDigits[digit] = mFrame.Require(("digit_" + std::to_string(digit)).c_str());
    mDivider = mFrame.Require("digit_divider");
    mWellDone = mFrame.Require("WELLDONE");
    mLaugh = mFrame.Require("HAHAHAHA");
    mNewspaper = mFrame.Require("NEWSPAPER");
    mEntered.fill(-1);
    if (mFrame.IsInert())
        return;
    for (const auto& object : scene->mObjects)
    {
        object->mInvisible = 1;
        mKeys.Add(object.get());
    }
}

void CBomb::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CBomb::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0 || !IsKey(mScene->GetObjectName(static_cast<unsigned>(index))))
        return;
    // The tip does not stop the press: digits can be entered while "BOMB_PASS" is clear, but Judge
    // then refuses even the right row.
    if (mFrame.AskDirector(PuzzleCondition::IfClear, "BOMB_PASS"))
        mFrame.ShowPuzzleTip("BOMBCODE");
    mKeys.Press(mScene->mObjects[static_cast<std::size_t>(index)].get());
    mFrame.PlaySound("BTN_PUSH");
}

void CBomb::MouseUp(int, int, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    for (std::size_t i = 0; i < mScene->mObjects.size(); ++i)
    {
        const char* name = mScene->GetObjectName(static_cast<unsigned>(i));
        // Only keys are ever shown; a visible object of another name (a script's doing) holds no
        // digit.
        if (mScene->mObjects[i]->mInvisible != 0 || !IsKey(name))
            continue;
        if (IsClearKey(name))
        {
            mEntered.fill(-1);
            break;
        }
        int empty = static_cast<int>(mEntered.size()) - 1;
        while (empty >= 0 && mEntered[static_cast<std::size_t>(empty)] != -1)
            --empty;
        if (empty < 0)
            continue;
        // Digits are packed to the right, so the last empty place is just before them; moving
        // everything after it one to the left frees the end. With 4 in place 7, typing 2 finds
        // place 6 empty, moves the 4 there and puts the 2 in place 7.
        for (std::size_t place = static_cast<std::size_t>(empty); place + 1 < mEntered.size(); ++place)
            mEntered[place] = mEntered[place + 1];
        mEntered.back() = name[0] - '0';
        break;
    }
    mKeys.ReleaseAll();
    // The front place fills last, so a digit there means the row is full.
    if (mEntered.front() != -1)
        Judge();
}

void CBomb::Judge()
{
    if (mFrame.AskDirector(PuzzleCondition::IfSet, "BOMB_PASS") && mEntered == PuzzleCodes::kBomb)
    {
        for (const auto& object : mScene->mObjects)
            object->mHidden = 1;
        mFrame.FireScreenHandler("SOLVED");
        mSolved = true;
        mFrame.PlaySound("computer_ok");
        return;
    }
    mFrame.PlaySound("computer_wrong");
    mEntered.fill(-1);
}

void CBomb::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    float seconds = elapsed * 0.01f;
    if (!mSolved)
        mClock -= seconds;
    else
    {
        mSinceSolved += seconds;
        // Elapsed time counts hundredths of a second. Five seconds after the solution the clock
        // starts to lose 500 of its seconds per real second, with a beep whenever it passes a
        // multiple of 200, about 2.5 a second.
        if (mSinceSolved >= 5.0f)
        {
            int before = static_cast<int>(mClock / 200.0f);
            mClock -= elapsed * 5.0f;
            if (static_cast<int>(mClock / 200.0f) != before)
                mFrame.PlaySound("computer_beep");
        }
    }
    // The wrap keeps the clock above 0 and at most 3600, so its text runs from "00:00" to "60:00";
    // DrawClock relies on those five characters.
    if (mClock <= 0)
        mClock = kFullClock;
}

void CBomb::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    if (mSolved)
    {
        // Changes every quarter of a second, starting with nothing shown; the picture switches
        // after two seconds.
        if (static_cast<int>(mSinceSolved * 4.0f) % 2 != 0)
            (mSinceSolved < 2.0f ? mWellDone : mLaugh)->Draw(g, nullptr, nullptr);
    }
    else
    {
        for (std::size_t place = 0; place < mEntered.size(); ++place)
        {
            float x = mCode->mX - 40.0f + 11.0f * static_cast<float>(place);
            int digit = mEntered[place];
            if (digit >= 0)
                DrawPictureAt(mSmallDigits[static_cast<std::size_t>(digit)], x, mCode->mY, g);
            else
                DrawPictureAt(mUnderscore, x, mCode->mY + 10.0f, g);
        }
    }
    DrawClock(g);
    mNewspaper->Draw(g, nullptr, nullptr);
}

void CBomb::DrawClock(Tesk::Graphics* g)
{
    if (mSolved && mSinceSolved < 5.0f && static_cast<int>(mSinceSolved * 2.0f) % 2 != 0)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(mClock / 60.0f),
                  static_cast<int>(mClock) % 60);
    // Doubling the clock makes the parity change every half second, which blinks the colon without
    // a timer of its own.
    bool colonShown = static_cast<int>(mClock * 2.0f) % 60 % 2 == 0;
    float x = static_cast<float>(static_cast<int>(mTimer->mX - 60.0f + 12.0f));
    for (int i = 0; i < 5; ++i)
    {
        char c = text[i];
        if (Tesk::SceneText::IsDigit(c))
            DrawPictureAt(mClockDigits[static_cast<std::size_t>(c - '0')], x, mTimer->mY, g);
        else if (colonShown)
            DrawPictureAt(mDivider, x, mTimer->mY, g);
        // The steps into and out of the colon are narrower: the five characters start at 0, 26,
        // 46, 66 and 92 pixels from the first.
        x += i == 1 || i == 2 ? 20.0f : 26.0f;
    }
}
