/*
 * Plays clips through VideoManager on a clock moved by hand, and checks which frame each step
 * yields, when a clip is done and that clips can be destroyed in the middle of decoding. Advance
 * moves the clip's time, GetNextFrame gives the frame that is due or null, and ReleaseFrame hands
 * it back. A worker decodes in the background, so the fixture makes the manager wait for frames;
 * the results then depend on the clock alone. The clips run at ten frames a second, so frame n is
 * due at n * 0.1 s.
 */
#include "VideoClip.h"
#include "TempDir.h"
#include "VideoManager.h"
#include "VideoTestClips.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Platform;

namespace
{

class Clips : public ::testing::Test
{
protected:
    VideoManager mManager;

    // Without waiting, a frame that is due but not yet decoded could come back as null, and the
    // counts would vary with the machine's speed.
    void SetUp() override { mManager.SetWaitForFrames(true); }

    // A failed creation is only recorded here and the null is still returned, so a test that must
    // stop needs its own ASSERT.
    VideoClip* Make(int frames, VideoEncodeSettings settings = {})
    {
        VideoClip* clip = mManager.CreateClipFromBytes(VideoTest::EncodeClip(settings, frames));
        EXPECT_NE(clip, nullptr);
        return clip;
    }

    // The frame number taken now (its picture's), -1 for none; the frame is given back.
    int Take(VideoClip* clip, std::int64_t* index = nullptr)
    {
        // With no frame, *index is left as it was. Callers either preset it to -1 or would see the
        // previous number again.
        VideoFrame* frame = clip->GetNextFrame();
        if (frame == nullptr)
            return -1;
        int shown = VideoTest::FrameShown(frame->GetRgb(), frame->GetWidth(), frame->GetHeight());
        if (index != nullptr)
            *index = frame->GetIndex();
        EXPECT_NEAR(frame->GetTime(), frame->GetIndex() * 0.1, 1e-9);
        // The pixels, index and time are all read before this, as the frame belongs to the clip
        // again afterwards.
        clip->ReleaseFrame(frame);
        return shown;
    }
};

TEST_F(Clips, EachStepTakesTheFrameThatIsDue)
{
    VideoClip* clip = Make(20);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 64);
    EXPECT_EQ(clip->GetHeight(), 48);
    clip->Play();
    EXPECT_EQ(Take(clip), 0) << "frame 0 is due at once";
    // 199 steps of 0.01 s reach 1.99 s, just short of the 2.0 s that 20 frames last. Every tenth
    // step brings a frame: step 120 gives index 12, whose picture reads 12 % 11 = 1.
    for (int step = 1; step <= 199; ++step)
    {
        clip->Advance(0.01);
        std::int64_t index = -1;
        int shown = Take(clip, &index);
        if (step % 10 == 0)
        {
            EXPECT_EQ(index, step / 10) << "step " << step;
            EXPECT_EQ(shown, (step / 10) % 11) << "step " << step;
        }
        else
        {
            EXPECT_EQ(shown, -1) << "nothing new within a frame, step " << step;
        }
    }
    EXPECT_FALSE(clip->IsDone()) << "the last frame still has its 0.1 s";
    clip->Advance(0.01);
    EXPECT_TRUE(clip->IsDone());
    mManager.DestroyClip(clip);
}

TEST_F(Clips, LateFramesAreDropped)
{
    VideoClip* clip = Make(10);
    clip->Play();
    clip->Advance(0.35);
    std::int64_t index = -1;
    Take(clip, &index);
    EXPECT_EQ(index, 3) << "0, 1 and 2 are more than 0.1 s late";
    clip->Advance(0.2);
    Take(clip, &index);
    EXPECT_EQ(index, 5) << "frame 4, 0.15 s late, is dropped; frame 5, 0.05 s late, is shown";
    EXPECT_EQ(Take(clip), -1) << "frame 6 is not due";
    // The clock now stands at 0.6 s, exactly when frame 6 falls due.
    clip->Advance(0.05);
    Take(clip, &index);
    EXPECT_EQ(index, 6);
}

// Headless runs must end a clip on the same step of the clock however far behind the worker is:
// here it has only the first frames decoded (its queue is full) when the clock passes the end.
TEST_F(Clips, TheEndIsAwaitedLikeAFrameWhenFramesAreAwaited)
{
    VideoClip* clip = Make(20);
    clip->Play();
    // Frame 19 is due at 1.9 s and lasts until 2.0 s, so 1.95 s is inside it and the next step, to
    // 2.05 s, is past the end.
    clip->Advance(1.95);
    EXPECT_FALSE(clip->IsDone()) << "the last frame still has its time";
    clip->Advance(0.1);
    EXPECT_TRUE(clip->IsDone());
    mManager.DestroyClip(clip);
}

TEST_F(Clips, StoppedClipKeepsItsClock)
{
    VideoClip* clip = Make(10);
    clip->Advance(0.5);
    EXPECT_EQ(clip->GetTime(), 0.0) << "not playing yet";
    clip->Play();
    clip->Advance(0.2);
    clip->Stop();
    EXPECT_FALSE(clip->IsPlaying());
    clip->Advance(0.5);
    EXPECT_NEAR(clip->GetTime(), 0.2, 1e-9);
}

TEST_F(Clips, LoopWrapsTheClockAndStartsAgain)
{
    VideoClip* clip = Make(5);
    clip->SetAutoRestart(true);
    clip->Play();
    std::vector<int> shown;
    int wraps = 0;
    double before = 0;
    // Five frames make a pass of 0.5 s, and 120 steps cover 1.2 s. The clock wraps near 0.5 and
    // 1.0 s, and the third pass gets as far as frame 1.
    for (int step = 0; step < 120; ++step)
    {
        int k = Take(clip);
        if (k >= 0)
            shown.push_back(k);
        clip->Advance(0.01);
        if (clip->GetTime() < before)
            ++wraps;
        before = clip->GetTime();
        EXPECT_FALSE(clip->IsDone());
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(shown, std::vector<int>({0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
}

TEST_F(Clips, FromFilesAndMissingFiles)
{
    TeskTest::TempDir dir;
    std::vector<std::uint8_t> bytes = VideoTest::EncodeClip({}, 2);
    std::string path = dir.Write("Video/clip.ogg", std::string(bytes.begin(), bytes.end()));
    VideoClip* clip = mManager.CreateClip(path);
    ASSERT_NE(clip, nullptr);
    clip->Play();
    EXPECT_EQ(Take(clip), 0);
    EXPECT_EQ(mManager.CreateClip(dir.File("Video/none.ogg")), nullptr);
    // The file exists but holds no video, which gives null just as the missing file does.
    EXPECT_EQ(mManager.CreateClip(dir.Write("Video/text.ogg", "not a video")), nullptr);
}

TEST_F(Clips, DamagedStreamPlaysOut)
{
    std::vector<std::string> pages = VideoTest::SplitPages(VideoTest::EncodeClip({}, 10));
    // The page is not resealed, so it is lost whole. Pages 0 to 2 are headers, which makes this
    // the fourth data page, with three frames ahead of it.
    pages[6][40] ^= 0x55;
    VideoClip* clip = mManager.CreateClipFromBytes(VideoTest::JoinPages(pages));
    ASSERT_NE(clip, nullptr);
    clip->Play();
    int taken = 0;
    // The limit of 1.5 s, against a clip of 1.0 s, keeps the test from hanging if the clip never
    // finishes.
    for (int step = 0; step < 150 && !clip->IsDone(); ++step)
    {
        taken += Take(clip) >= 0 ? 1 : 0;
        clip->Advance(0.01);
    }
    EXPECT_TRUE(clip->IsDone());
    EXPECT_EQ(taken, 3) << "the frames before the broken page";
}

// Destroying clips while the worker decodes them: the worker lets go first (run under the
// sanitizers, a use after free or a race shows here).
TEST(VideoManager, DestroyingPlayingClipsIsClean)
{
    VideoManager manager;
    std::vector<std::uint8_t> bytes = VideoTest::EncodeClip({}, 30);
    // Each round takes one step more than the last, so the destruction meets the worker at
    // different points of its decoding.
    for (int round = 0; round < 20; ++round)
    {
        VideoClip* a = manager.CreateClipFromBytes(bytes);
        VideoClip* b = manager.CreateClipFromBytes(bytes);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        a->SetAutoRestart(true);
        a->Play();
        b->Play();
        for (int step = 0; step < round; ++step)
        {
            a->Advance(0.05);
            // This manager is not told to wait for frames, so a null here is normal.
            if (VideoFrame* frame = a->GetNextFrame())
                a->ReleaseFrame(frame);
        }
        // The frame of b is held while a is destroyed, and must still be valid to give back
        // afterwards.
        VideoFrame* held = b->GetNextFrame();
        manager.DestroyClip(a);
        if (held != nullptr)
            b->ReleaseFrame(held);
        // In odd rounds b is left alive, so the manager's own destruction also has clips to deal
        // with.
        if (round % 2 == 0)
            manager.DestroyClip(b);
    }
    manager.DestroyClip(nullptr);
}

} // namespace
