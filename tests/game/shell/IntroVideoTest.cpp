/*
 * Plays short generated clips through Intro and checks its clock, delays, skipping, looping, fades
 * and the release of its clips. A test writes the video, and a settings file of the same name if
 * it needs one, before it constructs Intro, because construction opens the clip and takes the
 * settings. Time then moves in steps of 10 ms against frames of 0.1 s. The last constructor
 * argument makes the cut-scene passive: it fades in and out and leaves the cursor alone, whereas a
 * full-screen one puts the cursor back when it ends.
 */
#include "IntroFixture.h"
#include "VideoClip.h"

using namespace Tesk;
using IntroTest::IntroFixture;

namespace
{

using IntroPlay = IntroFixture;

TEST_F(IntroPlay, SpeedScalesClockDelayAndSkipDelay)
{
    WriteVideo("slow", 30);
    WriteSettings("slow", R"(<settings><int name="SPEED" val="50"/><int name="DELAY" val="1"/>
        <int name="SKIP" val="3"/><int name="CANSKIP" val="1"/></settings>)");
    Intro intro(&mApp, "slow", -1, 1, 0.0f, false);
    ASSERT_NE(intro.mClip, nullptr);
    Run(intro, 199);
    EXPECT_GT(intro.mDelay, 0.0f) << "one second of delay lasts two";
    EXPECT_EQ(intro.mClip->GetTime(), 0.0) << "the clip waits for the delay";
    Run(intro, 2);
    EXPECT_EQ(intro.mDelay, 0.0f);
    Run(intro, 199);
    EXPECT_NEAR(intro.mClip->GetTime(), 1.0, 0.01) << "two seconds play one second of video";
    // The skip delay also runs during the start delay: 400 steps so far are 4 s, which at half
    // speed take 2 s off the 3.
    EXPECT_NEAR(intro.mSkipDelay, 3.0f - 2.0f, 0.02f);
    intro.KeyChar(' ');
    EXPECT_FALSE(intro.mFinished) << "skip delay of 3 s at half speed still runs";
    // 605 steps in all take off 3.025 s, just past the skip delay.
    Run(intro, 205);
    intro.KeyChar(' ');
    EXPECT_TRUE(intro.mFinished);
    EXPECT_EQ(mHost.mFades, std::vector<const void*>({&intro}));
}

TEST_F(IntroPlay, OutroSkipsAfterTenSecondsUnlessTheFileSaysOtherwise)
{
    struct Case
    {
        const char* name;
        const char* xml;
        float skipDelay;
    };
    // The name outro, whether or not in lower case, brings a skip delay of 10 s; a SKIP entry
    // overrides it, and intro starts at 0.
    const Case cases[] = {
        {"outro", R"(<settings><int name="CANSKIP" val="1"/></settings>)", 10.0f},
        {"OuTrO", R"(<settings><int name="CANSKIP" val="1"/></settings>)", 10.0f},
        {"outro", R"(<settings><int name="CANSKIP" val="1"/><int name="SKIP" val="2"/></settings>)", 2.0f},
        {"intro", R"(<settings><int name="CANSKIP" val="1"/></settings>)", 0.0f},
    };
    for (const Case& c : cases)
    {
        WriteVideo(c.name, 3);
        WriteSettings(c.name, c.xml);
        Intro intro(&mApp, c.name, -1, 1, 0.0f, false);
        EXPECT_EQ(intro.mSkipDelay, c.skipDelay) << c.name << " " << c.xml;
        intro.mLoop = true; // keep it playing while the skip delay runs out
        // For 10 s that is 995 steps, 0.05 s short of the delay, and the ten steps below go 0.05 s
        // beyond it.
        Run(intro, static_cast<int>(c.skipDelay * 100) - 5);
        intro.KeyChar('x');
        EXPECT_EQ(intro.mFinished, c.skipDelay == 0.0f) << c.name;
        Run(intro, 10);
        intro.KeyChar('x');
        EXPECT_TRUE(intro.mFinished) << c.name;
        // The next case may use the same name or one that differs in case alone, so it must not
        // find this clip.
        std::filesystem::remove("Video/" + std::string(c.name) + ".ogg");
    }
}

TEST_F(IntroPlay, WithoutCanSkipNothingSkips)
{
    WriteVideo("plain", 3);
    Intro intro(&mApp, "plain", -1, 1, 0.0f, false);
    intro.KeyChar('x');
    // The bottom right corner is where the skip control would be.
    intro.MouseMove(kWidth - 2, kHeight - 2);
    intro.MouseDown(kWidth - 2, kHeight - 2, 1);
    EXPECT_FALSE(intro.mFinished);
    EXPECT_FALSE(intro.mOverSkip);
}

TEST_F(IntroPlay, LoopRaisesLoopedAndNeverEnds)
{
    WriteVideo("loop", 5);
    WriteSettings("loop", R"(<settings><int name="LOOP" val="1"/></settings>)");
    Intro intro(&mApp, "loop", -1, 1, 0.0f, false);
    int wraps = 0;
    for (int i = 0; i < 290; ++i)
    {
        intro.Update(1.0f);
        intro.Draw(nullptr);
        if (intro.mLooped)
        {
            ++wraps;
            // Lowering the flag here keeps one wrap from being counted again in later steps.
            intro.mLooped = false;
        }
    }
    // 2.9 / 0.5 = 5.8, so five wraps are complete and the sixth is 10 steps away.
    EXPECT_EQ(wraps, 5) << "0.5 s of video in 2.9 s";
    EXPECT_FALSE(intro.IsFinished());
    EXPECT_FALSE(intro.mEnding);
}

TEST_F(IntroPlay, FullScreenEndsWhenThePictureHasPlayedOut)
{
    WriteVideo("short", 3);
    Intro intro(&mApp, "short", -1, 1, 0.0f, false);
    int updates = 0;
    // The limit of 1000 turns a cut-scene that does not end into a failed check instead of a hang.
    while (!intro.IsFinished() && updates < 1000)
    {
        intro.Update(1.0f);
        intro.Draw(nullptr);
        ++updates;
    }
    EXPECT_NEAR(updates, 31, 2) << "three frames of 0.1 s";
    EXPECT_TRUE(intro.mEnding);
    // The clip is released at the end already, while the Intro still exists.
    EXPECT_EQ(intro.mClip, nullptr);
    EXPECT_EQ(GetIntroVideoManager()->GetClipCount(), 0u);
    EXPECT_FALSE(mHost.mCursors.empty());
    EXPECT_EQ(mHost.mCursors.back(), "cursor");
}

// Passive: FADEOUT 0 disappears at once at the end, the default fades over one second.
TEST_F(IntroPlay, PassiveFadesOutOverASecondUnlessFadeOutIsOff)
{
    for (bool fadeOut : {true, false})
    {
        // 15 frames last 1.5 s, which leaves room for the one-second fade-in; with a fade-out the
        // end comes near step 250, well inside the 400.
        WriteVideo("fade", 15);
        WriteSettings("fade",
                      fadeOut ? "<settings/>" : R"(<settings><int name="FADEOUT" val="0"/></settings>)");
        Intro intro(&mApp, "fade", 0, 1, 0.0f, true);
        // -1 stands for not seen yet; both hold the step at which the flag was first found set.
        int endingAt = -1;
        int finishedAt = -1;
        for (int i = 0; i < 400 && finishedAt < 0; ++i)
        {
            intro.Update(1.0f);
            intro.Draw(nullptr);
            if (intro.mEnding && endingAt < 0)
                endingAt = i;
            if (intro.mFinished)
                finishedAt = i;
        }
        ASSERT_GE(endingAt, 0);
        ASSERT_GE(finishedAt, 0);
        if (fadeOut)
            EXPECT_NEAR(finishedAt - endingAt, 99, 2);
        else
            EXPECT_EQ(finishedAt, endingAt);
        EXPECT_TRUE(mHost.mCursors.empty()) << "a passive cut-scene leaves the cursor alone";
    }
}

TEST_F(IntroPlay, PassiveFadesInUnlessFadeInIsOff)
{
    WriteVideo("in", 20);
    Intro intro(&mApp, "in", 0, 1, 0.0f, true);
    Run(intro, 50);
    EXPECT_NEAR(intro.mFadeLevel, 0.5f, 0.01f);
    // Written after the first cut-scene was constructed, so it concerns the second one.
    WriteSettings("in", R"(<settings><int name="FADEIN" val="0"/></settings>)");
    Intro at_once(&mApp, "in", 0, 1, 0.0f, true);
    Run(at_once, 1);
    EXPECT_EQ(at_once.mFadeLevel, 1.0f);
}

TEST_F(IntroPlay, WaitRunsTheVideoSlowlyWhileItFadesIn)
{
    WriteVideo("wait", 20);
    WriteSettings("wait", R"(<settings><int name="WAIT" val="1"/></settings>)");
    Intro intro(&mApp, "wait", 0, 1, 0.0f, true);
    Run(intro, 50);
    // Half a second moves the clip by 0.05 s, a tenth of its usual pace.
    EXPECT_NEAR(intro.mClip->GetTime(), 0.05, 0.002);
}

TEST_F(IntroPlay, StopAndDeleteDestroyTheClips)
{
    WriteVideo("pair", 10);
    // The name with an underscore added is the clip for mAlphaClip.
    WriteVideo("pair_", 10);
    Platform::VideoManager& manager = EnsureIntroVideoManager();
    {
        Intro intro(&mApp, "pair", -1, 1, 0.0f, false);
        ASSERT_NE(intro.mAlphaClip, nullptr);
        EXPECT_EQ(manager.GetClipCount(), 2u);
        Run(intro, 5);
        intro.Draw(nullptr);
    }
    EXPECT_EQ(manager.GetClipCount(), 0u) << "deleting a playing cut-scene destroys its clips";
    Intro stopped(&mApp, "pair", -1, 1, 0.0f, false);
    stopped.Stop();
    EXPECT_EQ(manager.GetClipCount(), 0u);
    EXPECT_TRUE(stopped.IsFinished());
}

TEST_F(IntroPlay, NamesThatAreNoPlainFileNameOpenNothing)
{
    // This clip lies one folder above Video, so ../x joined to that folder would reach a real
    // file.
    VideoTest::WriteClip(mDir.File("x.ogg"), VideoTest::EncodeClip({}, 2));
    WriteVideo("a", 2);
    for (const char* name : {"", "..", "../x", "a/b", "a\\b", "c:x", "Video/../x"})
    {
        Intro intro(&mApp, name, -1, 1, 0.0f, false);
        EXPECT_EQ(intro.mClip, nullptr) << name;
        EXPECT_TRUE(intro.IsFinished()) << name;
    }
    Intro missing(&mApp, "missing", -1, 1, 0.0f, false);
    EXPECT_TRUE(missing.IsFinished()) << "no video and no layout: over at once";
}

TEST_F(IntroPlay, SkipControlOnlyAfterTheSkipDelayAndUnderThePointer)
{
    WriteVideo("skip", 20);
    WriteSettings("skip", R"(<settings><int name="CANSKIP" val="1"/><int name="SKIP" val="1"/></settings>)");
    mApp.SetString("SKIP", L"Skip");
    Intro intro(&mApp, "skip", -1, 1, 0.0f, false);
    DrawScreen(intro);
    EXPECT_TRUE(mFont.mLines.empty()) << "not before the skip delay";
    Run(intro, 101);
    DrawScreen(intro);
    ASSERT_EQ(mFont.mLines.size(), 1u);
    EXPECT_EQ(mFont.mLines[0].text, "Skip");
    // 24 is the text's width in the test font and 5 the margin to the right edge.
    EXPECT_EQ(mFont.mLines[0].x, kWidth - 24 - 5);
    EXPECT_EQ(mFont.mLines[0].y, kHeight - 10);
    EXPECT_EQ(mFont.mLines[0].colour, Color(128, 128, 128, 255));

    // The text's left edge itself does not count yet.
    intro.MouseMove(kWidth - 24 - 5, kHeight - 5);
    EXPECT_FALSE(intro.mOverSkip) << "left of the text";
    intro.MouseMove(kWidth - 20, kHeight - 12);
    EXPECT_FALSE(intro.mOverSkip) << "above the bottom line";
    intro.MouseMove(kWidth - 20, kHeight - 5);
    EXPECT_TRUE(intro.mOverSkip);
    // Lines pile up over draws; once cleared, the list holds those of the next one.
    mFont.mLines.clear();
    DrawScreen(intro);
    ASSERT_EQ(mFont.mLines.size(), 1u);
    EXPECT_EQ(mFont.mLines[0].colour, Color(255, 255, 255, 255));
    intro.MouseDown(kWidth - 20, kHeight - 5, 1);
    EXPECT_TRUE(intro.mFinished);
    EXPECT_EQ(intro.mDelay, 0.0f);
    EXPECT_EQ(mHost.mFades.size(), 1u);
    intro.Update(1.0f);
    EXPECT_TRUE(intro.IsFinished());
}

} // namespace
