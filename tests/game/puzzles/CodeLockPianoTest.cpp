/*
 * Plays the piano puzzle as a player would: frames pass, the notes it sounds are read back from
 * the host's call log, and keys are clicked to repeat them. Listening and playing have to
 * alternate, because clicks made while the piano plays are ignored. Time is counted in frames of a
 * hundredth of a second, and results are compared as logged strings.
 */
#include "CPiano.h"
#include "CodeLockSupport.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

const std::string kMelody = CPiano::kMelody;

std::string KeyName(char note)
{
    // Keys are named by number, so 'a' gives "1" and 'g' gives "7".
    return std::to_string(note - 'a' + 1);
}

class PianoTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"piano"};

    CPiano& Piano() { return mRig.As<CPiano>(); }
    // Frames until the piano has finished its phrase; the notes it played, as melody letters.
    std::string ListenToPhrase()
    {
        // Calls logged before this point are skipped, so the result holds just the notes of this
        // phrase.
        std::size_t heard = mRig.driver.Host().mCalls.size();
        // The cap of 2000 frames, twenty seconds, ends the loop if the piano never stops.
        for (int i = 0; i < 2000 && Piano().IsDemonstrating(); ++i)
            mRig.Run(1);
        std::string notes;
        for (std::size_t i = heard; i < mRig.driver.Host().mCalls.size(); ++i)
        {
            const std::string& call = mRig.driver.Host().mCalls[i];
            // The prefix is 12 characters long, so "sound piano_7" leaves 7 and becomes 'g'. The
            // wrong-note sound shares the prefix and must be skipped, since std::stoi throws on
            // "wrong".
            if (call.starts_with("sound piano_") && call != "sound piano_wrong")
                notes += static_cast<char>('a' + std::stoi(call.substr(12)) - 1);
        }
        return notes;
    }
    void PlayNotes(const std::string& notes)
    {
        for (char note : notes)
        {
            mRig.Click(KeyName(note).c_str());
            mRig.Run(1);
        }
    }
};

} // namespace

TEST_F(PianoTest, PhrasesOfFiveToEightNotesThenTheWholeMelodyAndSolved)
{
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "");
    mRig.driver.Host().SetString("PIANO_PUZZLE", "Play the tune.");
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "Play the tune.");
    for (std::size_t length = 5; length <= 8; ++length)
    {
        std::string phrase = ListenToPhrase();
        EXPECT_EQ(phrase, kMelody.substr(0, length));
        EXPECT_TRUE(mRig.Reports().empty());
        PlayNotes(kMelody.substr(0, length));
    }
    // Once the eight-note phrase is repeated no phrase is left, and -1 says so while the whole
    // melody plays.
    EXPECT_EQ(Piano().PhraseEnd(), -1);
    std::string finale = ListenToPhrase();
    EXPECT_EQ(finale, kMelody);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_piano"});
    EXPECT_TRUE(mRig.Calls("sound piano_wrong").empty());
}

TEST_F(PianoTest, TheFirstNoteSoundsTwoThirdsOfASecondInAndLightsItsKey)
{
    // 66 frames are 0.66 s, just short of two thirds; the next frame crosses it.
    mRig.Run(66);
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("sound "), std::vector<std::string>{"sound piano_7"});
    EXPECT_EQ(mRig.Object("7").mInvisible, 0);
    // Lit for a fifth of a second.
    mRig.Run(19);
    EXPECT_EQ(mRig.Object("7").mInvisible, 0);
    mRig.Run(2);
    EXPECT_EQ(mRig.Object("7").mInvisible, 1);
}

TEST_F(PianoTest, ClicksWhileThePianoPlaysDoNothing)
{
    mRig.Run(100);
    ASSERT_TRUE(Piano().IsDemonstrating());
    std::size_t sounds = mRig.Calls("sound ").size();
    mRig.Click("7");
    mRig.Click("1");
    EXPECT_EQ(mRig.Calls("sound ").size(), sounds);
    ListenToPhrase();
    EXPECT_EQ(mRig.Calls("sound piano_wrong").size(), 0u);
}

TEST_F(PianoTest, AWrongNoteRestartsOneSecondLaterEvenAfterRightNotes)
{
    ListenToPhrase();
    PlayNotes(kMelody.substr(0, 5));
    ListenToPhrase();
    // A wrong second note, then right ones.
    PlayNotes(std::string(1, kMelody[0]) + "a");
    PlayNotes(kMelody.substr(1, 3));
    // The wrong note and the three after it took a frame each, so this reaches 94 frames and the
    // next ten pass the full second.
    mRig.Run(90);
    EXPECT_TRUE(mRig.Calls("sound piano_wrong").empty());
    mRig.Run(10);
    EXPECT_EQ(mRig.Calls("sound piano_wrong").size(), 1u);
    // The end is an index: 4 means five notes, so the six-note phrase is lost and the first one
    // returns.
    EXPECT_EQ(Piano().PhraseEnd(), 4);
    EXPECT_EQ(ListenToPhrase(), kMelody.substr(0, 5));
}

TEST_F(PianoTest, ASkipIsToldAtOnceThenTheMelodyPlaysAndOnlyThePuzzleReportsSolved)
{
    ListenToPhrase();
    ASSERT_TRUE(Piano().CanSkip());
    mRig.driver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mRig.driver.PressHint(), 1);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SKIP@puzzle_piano"});
    EXPECT_FALSE(Piano().CanSkip());
    EXPECT_EQ(mRig.driver.Puzzle(0)->GetInstructions(), "");
    EXPECT_EQ(ListenToPhrase(), kMelody);
    EXPECT_EQ(mRig.Reports(), (std::vector<std::string>{"SKIP@puzzle_piano", "SOLVED@puzzle_piano"}));
}

TEST_F(PianoTest, SilentWhileTheFourthKeyIsHidden)
{
    // 300 frames are far more than the first note needs, so the silence comes from the hidden key.
    ASSERT_TRUE(mRig.driver.Hide("4"));
    mRig.Run(300);
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    EXPECT_FALSE(Piano().CanSkip());
    ASSERT_TRUE(mRig.driver.Show("4"));
    EXPECT_EQ(ListenToPhrase(), kMelody.substr(0, 5));
}
