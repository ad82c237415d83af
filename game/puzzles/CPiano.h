#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A follow-the-melody game on seven piano keys: the piano plays the first notes of its melody,
// the player repeats them, and each repeated phrase adds a note. After a phrase of eight notes the
// piano plays the whole melody faster and the puzzle is solved; a wrong note starts it over. The
// piano plays only while its fourth key is shown.
class CPiano : public Tesk::CEventListener
{
public:
    CPiano(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    bool IsDemonstrating() const { return mDemonstrating; }
    bool IsSolved() const { return mSolved; }
    // The index of the last note of the phrase; -1 in the final run.
    int PhraseEnd() const { return mPhraseEnd; }

    static constexpr const char* kMelody = "gddgeeefgafgg";

private:
    PuzzleFrame mFrame;
    bool mSolved = false;
    std::array<Tesk::SceneObject*, 7> mKeys{};
    float mPosition = 0;
    float mLightTimer = 0;
    bool mDemonstrating = true;
    int mPhraseEnd = 4;
    int mCount = 0;
    float mWrongTimer = 0;

    bool IsActive() const;
    void DarkenKeys();
    void PlayNote(int key);
    void StartPhrase(int phraseEnd);
};
