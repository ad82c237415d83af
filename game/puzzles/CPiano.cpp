/*
 * Alternates between playing a phrase and checking the player's answer. StartPhrase resets the
 * clock and the count; Update then turns the clock into notes and hands over to MouseDown after
 * the phrase's last one. MouseDown starts a longer phrase or the final run, and the final run
 * reports from Update once the melody is through.
 */
#include "CPiano.h"

#include "HitAmong.h"
#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

constexpr int kMelodyLength = static_cast<int>(std::char_traits<char>::length(CPiano::kMelody));
// Phrase ends are indexes of the last note, so 4 means five notes and 7 means eight.
constexpr int kFirstPhraseEnd = 4;
constexpr int kLastPhraseEnd = 7;
constexpr int kFinalRun = -1;

// The key (0 to 6) of note k of the melody.
int KeyOfNote(int k)
{
    return CPiano::kMelody[k] - 'a';
}

} // namespace

CPiano::CPiano(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CPiano", scene, host)
{
    for (std::size_t i = 0; i < mKeys.size(); ++i)
        mKeys[i] = mFrame.Require(std::to_string(i + 1).c_str());
    if (mFrame.IsInert())
        return;
    DarkenKeys();
}

bool CPiano::IsActive() const
{
    return !mFrame.IsInert() && mKeys[3]->mHidden == 0;
}

void CPiano::DarkenKeys()
{
    // IsActive reads the fourth key's mHidden, so keys are darkened through mInvisible; hiding
    // them would stop the puzzle.
    for (Tesk::SceneObject* key : mKeys)
        key->mInvisible = 1;
}

void CPiano::PlayNote(int key)
{
    mFrame.PlaySound(("piano_" + std::to_string(key + 1)).c_str());
    mKeys[static_cast<std::size_t>(key)]->mInvisible = 0;
}

void CPiano::StartPhrase(int phraseEnd)
{
    // The position starts one note back: about a second of silence before the first note.
    mPosition = -1;
    mCount = 0;
    mPhraseEnd = phraseEnd;
    mDemonstrating = true;
}

void CPiano::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (!IsActive())
        return;
    if (mWrongTimer > 0)
    {
        mWrongTimer -= elapsed * 0.01f;
        if (mWrongTimer <= 0)
        {
            mFrame.PlaySound("piano_wrong");
            mWrongTimer = 0;
            StartPhrase(kFirstPhraseEnd);
        }
    }
    if (mLightTimer > 0)
    {
        mLightTimer -= elapsed * 0.01f;
        if (mLightTimer <= 0)
            DarkenKeys();
    }
    if (!mDemonstrating)
        return;
    float before = mPosition;
    mPosition += elapsed * (mPhraseEnd == kFinalRun ? 0.025f : 0.015f);
    // A note sounds when the clock's whole part rises. Truncation makes -0.5 and 0.5 both 0, so
    // the first note, k = 0, waits until the clock reaches 1.
    if (mPosition <= 0 || static_cast<int>(mPosition) <= static_cast<int>(before))
        return;
    int k = static_cast<int>(mPosition - 1);
    if (k < kMelodyLength)
    {
        PlayNote(KeyOfNote(k));
        mLightTimer = 0.2f;
        if (mPhraseEnd != kFinalRun && k >= mPhraseEnd)
            mDemonstrating = false;
        return;
    }
    // Reached only in the final run, one note's time after the last note, as phrases stop at index
    // 7 or earlier.
    mDemonstrating = false;
    mFrame.FireScreenHandler("SOLVED");
}

void CPiano::MouseDown(int x, int y, int)
{
    if (!IsActive() || mSolved || mDemonstrating)
        return;
    int key = HitAmong(mFrame, x, y, mKeys);
    if (key < 0)
        return;
    PlayNote(key);
    if (mCount < kMelodyLength && KeyOfNote(mCount) == key)
    {
        ++mCount;
        // With mPhraseEnd 4, the fifth right key makes mCount 5 and starts the phrase ending at 5;
        // after 7 comes the final run.
        if (mCount > mPhraseEnd)
            StartPhrase(mPhraseEnd + 1 > kLastPhraseEnd ? kFinalRun : mPhraseEnd + 1);
    }
    else
        mWrongTimer = 1.0f;
}

void CPiano::MouseUp(int, int, int)
{
    if (!mFrame.IsInert())
        DarkenKeys();
}

bool CPiano::CanSkip()
{
    return !mSolved && IsActive();
}

bool CPiano::Skip()
{
    StartPhrase(kFinalRun);
    mSolved = true;
    // The piano plays the melody and reports "SOLVED" itself.
    return true;
}

std::string CPiano::GetInstructions()
{
    return !mSolved && IsActive() ? mFrame.GetString("PIANO_PUZZLE") : std::string();
}
