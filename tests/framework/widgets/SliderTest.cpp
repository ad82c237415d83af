/*
 * Checks a slider whose value runs from 0 to 1 and whose track and thumb are drawn from images.
 * The images are built from plain colored cells, so a sampled pixel tells which part was drawn
 * there. Mouse calls go straight to the slider, and a recording listener shows when a change is
 * reported: during a drag at each change, after a jump only at the release, and not at all for
 * SetValue.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MemoryImage.h"
#include "Slider.h"
#include "SliderListener.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

class RecordingSlider : public Tesk::SliderListener
{
public:
    void SliderMoved(int id, double value) override { mMoves.emplace_back(id, value); }
    std::vector<std::pair<int, double>> mMoves;
};

const Tesk::Color kRed(255, 0, 0);
const Tesk::Color kGreen(0, 255, 0);
const Tesk::Color kBlue(0, 0, 255);
const Tesk::Color kThumb(255, 255, 255);

class SliderTest : public ::testing::Test
{
protected:
    SliderTest()
    {
        // Three cells of 10 x 6 side by side: left end, middle and right end. The thumb is 10
        // wide, so it has 90 of the slider's 100 pixels to travel.
        TeskTest::MakeCells(track, 10, 6, {kRed, kGreen, kBlue}, false);
        TeskTest::MakeCells(thumb, 10, 10, {kThumb}, false);
        slider.Resize(0, 0, 100, 20);
    }

    RecordingSlider listener;
    // Both images come before the slider, which is given their addresses, so they outlive it.
    Tesk::MemoryImage track;
    Tesk::MemoryImage thumb;
    Tesk::Slider slider{&track, &thumb, 3, &listener};
};

TEST_F(SliderTest, ClickOffTheThumbJumpsAndNotifiesOnlyAtTheRelease)
{
    // Off the thumb, the value is the click's share of the whole length, 50 / 100, and no drag
    // begins.
    slider.MouseDown(50, 10, 1);
    EXPECT_DOUBLE_EQ(slider.mValue, 0.5);
    EXPECT_FALSE(slider.mDragging);
    EXPECT_TRUE(listener.mMoves.empty());
    slider.MouseUpAt(50, 10);
    ASSERT_EQ(listener.mMoves.size(), 1u);
    EXPECT_EQ(listener.mMoves[0].first, 3);
    EXPECT_DOUBLE_EQ(listener.mMoves[0].second, 0.5);
}

TEST_F(SliderTest, DraggingTheThumbReportsEveryChangeClamped)
{
    slider.MouseDown(5, 10, 1);
    ASSERT_TRUE(slider.mDragging);
    EXPECT_EQ(slider.mGrabOffsetX, 5);
    // The grab offset is taken off first: (50 - 5) / 90 = 0.5. The next drag changes only y, so
    // the value stays and nothing is reported; 500 and -40 are clamped to 1 and 0.
    slider.MouseDrag(50, 3);
    slider.MouseDrag(50, 15);
    slider.MouseDrag(500, 10);
    slider.MouseDrag(-40, 10);
    ASSERT_EQ(listener.mMoves.size(), 3u);
    EXPECT_DOUBLE_EQ(listener.mMoves[0].second, 0.5);
    EXPECT_DOUBLE_EQ(listener.mMoves[1].second, 1.0);
    EXPECT_DOUBLE_EQ(listener.mMoves[2].second, 0.0);
    slider.MouseUpAt(0, 0);
    EXPECT_FALSE(slider.mDragging);
    slider.MouseDrag(50, 10);
    // The fourth report comes from the release. The drag after it is ignored because mDragging is
    // already false.
    EXPECT_EQ(listener.mMoves.size(), 4u);
}

TEST_F(SliderTest, ThumbAsLongAsTheSliderCannotBeDragged)
{
    slider.Resize(0, 0, 10, 20);
    slider.MouseDown(5, 10, 1);
    ASSERT_TRUE(slider.mDragging);
    // The free travel is 10 - 10 = 0, so there is nothing to divide by, and the value has to stay
    // as it is.
    slider.MouseDrag(8, 10);
    EXPECT_DOUBLE_EQ(slider.mValue, 0.0);
    EXPECT_TRUE(listener.mMoves.empty());
}

TEST_F(SliderTest, SetValueClampsWithoutNotifying)
{
    slider.SetValue(1.5);
    EXPECT_DOUBLE_EQ(slider.mValue, 1.0);
    slider.SetValue(-2);
    EXPECT_DOUBLE_EQ(slider.mValue, 0.0);
    EXPECT_TRUE(listener.mMoves.empty());
    EXPECT_TRUE(slider.HasTransparencies());
}

// The red and blue ends are drawn once, at x 0 and 90, and the green cell fills the 80 pixels
// between. At 0.5 the thumb covers y 5 to 15, so y 16 is backdrop again.
TEST_F(SliderTest, HorizontalTrackRepeatsItsMiddleCellBetweenTheEnds)
{
    slider.SetValue(0.5);
    const auto pixels = TeskTest::RenderWidget(slider, 100, 20);
    auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 100 + x)]; };
    // Track cells are 10 x 6, centred at y 7; the thumb sits at x 45, y 5.
    EXPECT_PRED2(TeskTest::NearColor, at(5, 9), kRed.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(25, 9), kGreen.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(85, 9), kGreen.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(95, 9), kBlue.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(5, 3), TeskTest::kBackdrop.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(50, 6), kThumb.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(50, 16), TeskTest::kBackdrop.ToARGB());
}

TEST(SliderVerticalTest, TrackHugsTheLeftEdgeWhileTheThumbIsCentred)
{
    Tesk::MemoryImage track;
    Tesk::MemoryImage thumb;
    TeskTest::MakeCells(track, 6, 10, {kRed, kGreen, kBlue}, true);
    TeskTest::MakeCells(thumb, 10, 10, {kThumb}, false);
    Tesk::Slider slider(&track, &thumb, 1, nullptr);
    slider.mHorizontal = false;
    slider.Resize(0, 0, 20, 60);
    // The thumb lies at x (20 - 10) / 2 = 5 and y 0.5 * (60 - 10) = 25, while the track takes only
    // x 0 to 6. So x 12 shows the thumb at y 30 and backdrop at y 20.
    slider.SetValue(0.5);
    const auto pixels = TeskTest::RenderWidget(slider, 20, 60);
    auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 20 + x)]; };
    EXPECT_PRED2(TeskTest::NearColor, at(2, 5), kRed.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(2, 15), kGreen.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(2, 45), kGreen.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(2, 55), kBlue.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(17, 5), TeskTest::kBackdrop.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(12, 30), kThumb.ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(12, 20), TeskTest::kBackdrop.ToARGB());
    slider.MouseDown(10, 15, 1);
    // The jump again uses the whole length, 15 / 60 = 0.25, not the 50 pixels of thumb travel.
    EXPECT_DOUBLE_EQ(slider.mValue, 0.25);
}

// Both images may be null: drawing then leaves every pixel at the backdrop color.
TEST(SliderImagesTest, MissingImagesDrawNothing)
{
    Tesk::Slider slider(nullptr, nullptr, 1, nullptr);
    slider.Resize(0, 0, 30, 10);
    for (std::uint32_t pixel : TeskTest::RenderWidget(slider, 30, 10))
        ASSERT_EQ(pixel, TeskTest::kBackdrop.ToARGB());
}

} // namespace
