/*
 * Runs a terminal through three states: typing a login, a short granted phase, and a solved screen
 * that fills with digits. MouseDown collects digits and starts the timers, Update counts them down
 * and sets mSolved, and Draw picks the badge or the digit screen from that. While the terminal is
 * off, clicks, timers and drawing all stop, though the animation clock runs on.
 */
#include "CComputer.h"

#include "ClassicRandom.h"
#include "HitAmong.h"
#include "KivFile.h"
#include "PlacedPicture.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <algorithm>
#include <string>

namespace
{

constexpr float kSignSeconds = 2.0f;

// Drops the fraction before testing, which turns a running timer into a blink. A sign timer of 2
// seconds times 4 runs from 8 to 0, so the sign shows during 7, 5, 3 and 1: four flashes of a
// quarter second.
bool IsOdd(float value)
{
    return static_cast<int>(value) % 2 != 0;
}

} // namespace

CComputer::CComputer(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CComputer", scene, host)
{
    for (int& digit : mScreen)
        digit = Tesk::ClassicRand() % 10;
    // The fixed digits must be written after the random fill, or it would overwrite them.
    for (const PuzzleCodes::ScreenDigit& fixed : PuzzleCodes::kComputerScreen)
        mScreen[static_cast<std::size_t>(fixed.index)] = fixed.digit;

    for (std::size_t digit = 0; digit < mDigitPictures.size(); ++digit)
        mDigitPictures[digit] = mFrame.Require(("D" + std::to_string(digit)).c_str());
    for (std::size_t frame = 0; frame < mAnimation.size(); ++frame)
        mAnimation[frame] = mFrame.Require(("N" + std::to_string(frame + 1)).c_str());
    // Digit keys sit at the index of their own value, so MouseDown can store a key's index as the
    // digit typed.
    for (std::size_t key = 0; key < 10; ++key)
        mKeys[key] = mFrame.Require(std::to_string(key).c_str());
    mKeys[kReset] = mFrame.Require("R");
    mKeys[kEnter] = mFrame.Require("E");
    mCursor = mFrame.Require("CURSOR");
    mTargetPattern = mFrame.Require("TARGET_PATTERN");
    mGranted = mFrame.Require("AG");
    mDenied = mFrame.Require("AD");
    mBadge = mFrame.Require("BADGE");
    mNoPanel = mFrame.Require("NO_PANEL");
    mOff = mFrame.Require("OFF");
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* picture : mDigitPictures)
        picture->mHidden = 1;
    for (Tesk::SceneObject* picture :
         {mNoPanel, mAnimation[0], mAnimation[1], mAnimation[2], mGranted, mCursor, mDenied, mBadge})
        picture->mHidden = 1;
    for (Tesk::SceneObject* key : mKeys)
        key->mInvisible = 1;
}

bool CComputer::IsOff() const
{
    // The inert test comes first because mOff may not have been found in that case.
    return mFrame.IsInert() || mOff->mHidden == 0;
}

// Shared by a wrong login, the reset key and a fifth digit, so all three sound and flash alike.
// Only the count is cleared; the old digits stay in mEntered until they are typed over.
void CComputer::Deny()
{
    mFrame.PlaySound("computer_wrong");
    mEnteredCount = 0;
    mDeniedTimer = kSignSeconds;
}

void CComputer::MouseDown(int x, int y, int)
{
    if (IsOff() || mSolved || mGrantedTimer > 0)
        return;
    int hit = HitAmong(mFrame, x, y, mKeys);
    if (hit < 0)
        return;
    auto key = static_cast<std::size_t>(hit);
    mFrame.PlaySound("computer_beep");
    mKeys[key]->mInvisible = 0;
    if (key == kReset)
        Deny();
    else if (key == kEnter)
    {
        // The count must be tested too, since mEntered can still hold four digits from an earlier
        // attempt.
        if (mEnteredCount == 4 && mEntered == PuzzleCodes::kComputerLogin)
        {
            mFrame.PlaySound("computer_ok");
            mGrantedTimer = kSignSeconds;
        }
        else
            Deny();
    }
    else if (mEnteredCount < 4)
        mEntered[static_cast<std::size_t>(mEnteredCount++)] = static_cast<int>(key);
    else
        Deny();
}

void CComputer::MouseUp(int, int, int)
{
    if (mFrame.IsInert())
        return;
    // The pressed key is not remembered, so every key is put back, wherever the mouse was
    // released.
    for (Tesk::SceneObject* key : mKeys)
        key->mInvisible = 1;
}

void CComputer::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mClock += elapsed * 0.01f;
    if (IsOff())
        return;
    if (mSolved)
    {
        // One digit for each hundredth of a second, so the 420 digits take about 4.2 seconds.
        mRevealed += elapsed;
        return;
    }
    mDeniedTimer -= elapsed * 0.01f;
    if (mGrantedTimer > 0)
    {
        mGrantedTimer -= elapsed * 0.01f;
        // The puzzle counts as solved only when the granted sign has run its two seconds, not at
        // the moment the login is accepted.
        if (mGrantedTimer <= 0)
        {
            mSolved = true;
            mFrame.FireScreenHandler("SOLVED");
        }
    }
}

void CComputer::Draw(Tesk::Graphics* g)
{
    if (IsOff())
        return;
    if (!mSolved || mGrantedTimer > 0)
        DrawBadge(g);
    else
        DrawScreen(g);
    // The three frames change every tenth of a second: at 1.25 seconds, 12 % 3 gives the first.
    mAnimation[static_cast<std::size_t>(static_cast<int>(mClock * 10.0f) % 3)]->Draw(g, nullptr, nullptr);
    if (mTargetPattern->mInvisible == 0)
    {
        mTargetPattern->Draw(g, nullptr, nullptr);
        mTargetPattern->mHidden = 1;
    }
}

void CComputer::DrawBadge(Tesk::Graphics* g)
{
    mBadge->Draw(g, nullptr, nullptr);
    if (mDeniedTimer > 0 && IsOdd(mDeniedTimer * 4.0f))
        mDenied->Draw(g, nullptr, nullptr);
    if (mGrantedTimer > 0 && IsOdd(mGrantedTimer * 4.0f))
        mGranted->Draw(g, nullptr, nullptr);
    // Text starts 15 pixels right of the badge's middle. For a badge 200 wide at x 100 that is
    // 215, and the third digit stands at 243.
    int left =
        static_cast<int>(static_cast<float>(mScene->GetFrameWidth(mBadge->mFrame) / 2) + mBadge->mX + 15.0f);
    for (int i = 0; i < mEnteredCount; ++i)
        DrawPictureAt(mDigitPictures[static_cast<std::size_t>(mEntered[static_cast<std::size_t>(i)])],
                      static_cast<float>(left + 14 * i), mBadge->mY, g);
    if (IsOdd(mClock * 4.0f))
        DrawPictureAt(mCursor, static_cast<float>(left + 14 * mEnteredCount), mBadge->mY + 10.0f, g);
}

void CComputer::DrawScreen(Tesk::Graphics* g)
{
    mNoPanel->Draw(g, nullptr, nullptr);
    // The added 1 shows a digit at once, and the limit keeps the index inside mScreen. Digit 65
    // falls in row 2, column 5, at 155, 124.
    int shown = std::min(static_cast<int>(mRevealed) + 1, kScreenDigits);
    for (int i = 0; i < shown; ++i)
    {
        int row = i / kColumns;
        int column = i % kColumns;
        DrawPictureAt(mDigitPictures[static_cast<std::size_t>(mScreen[static_cast<std::size_t>(i)])],
                      static_cast<float>(70 + 17 * column), static_cast<float>(70 + 27 * row), g);
    }
}
