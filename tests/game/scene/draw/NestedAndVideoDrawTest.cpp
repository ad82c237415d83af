#include "../SceneFixtures.h"
#include "DrawFixtures.h"
#include "KivFile.h"
#include "SceneVideo.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tesk;
using DrawTest::Canvas;
using DrawTest::ColourNear;

namespace
{

constexpr std::uint32_t kRed = 0xFFFF0000;

// Outer scene with "KIV_inner" at (100, 50) on layer 1; the nested scene "inner" holds "dot"
// (a red 4 x 4 frame) at (20, 10), with a tween to (120, 10) over one second when tweened.
struct NestedScene
{
    // Members go in reverse order: the scene first, then the working folder, then the temporary
    // directory below it.
    TeskTest::TempDir dir;
    std::unique_ptr<SceneTest::WorkingFolder> folder;
    std::unique_ptr<KivFile> scene;
    // Both pointers are borrowed from the scene and end with it.
    SceneObject* holder = nullptr;
    KivFile* inner = nullptr;

    explicit NestedScene(bool tweened)
    {
        KivFileWriter innerWriter;
        innerWriter.AddFrameRect({0, 0, 4, 4});
        innerWriter.AddName("dot", {0});
        SceneObjectRecord dot{.x = 20, .y = 10, .nameId = 0};
        if (tweened)
            dot.tween = SceneTweenRecord{.endMs = 1000, .targetX = 120, .targetY = 10};
        innerWriter.AddObject(dot);
        SceneTest::WriteSceneFiles(dir.Path(), "inner", innerWriter);

        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 4, 4});
        writer.AddName("KIV_inner", {0});
        writer.AddObject({.x = 100, .y = 50, .nameId = 0});
        // The inner files and the working folder must be in place first, since loading the outer
        // scene is what loads the nested one.
        folder = std::make_unique<SceneTest::WorkingFolder>(dir.Path());
        scene = DrawTest::LoadScene(writer);
        holder = scene->mObjects[0].get();
        inner = holder->mSubScene.get();
        auto sheet = DrawTest::MakeImage(8, 8);
        DrawTest::Fill(*sheet, 0, 0, 4, 4, kRed);
        // A nested scene that failed to load must not crash the constructor; the tests report it
        // with ASSERT_NE.
        if (inner != nullptr)
            inner->mSheet = std::move(sheet);
    }
};

TEST(NestedSceneDraw, NestedSceneDrawsAtTheObjectsPlaceWithItsAlpha)
{
    NestedScene s(false);
    ASSERT_NE(s.inner, nullptr);
    s.scene->mOriginX = 10;
    s.scene->mOriginY = 20;
    s.scene->mLayerOffsets[1] = 5;
    Canvas canvas;
    s.scene->Draw(&canvas.g, 0);
    // Layer offset, holder position and scene origin add up. The holder's frame size plays no
    // part, so the nested origin is the holder's centre, not its top left corner.
    EXPECT_EQ(s.inner->mOriginX, 5 + 100 + 10);
    EXPECT_EQ(s.inner->mOriginY, 20 + 50);
    // The dot's centre is (115 + 20, 70 + 10) = (135, 80), less half of its 4 x 4 frame.
    EXPECT_EQ(canvas.LitBounds(), Rect(115 + 20 - 2, 70 + 10 - 2, 4, 4));
    EXPECT_TRUE(ColourNear(canvas.At(133, 78), kRed));

    s.holder->mAlpha = 128.6f;
    // A new screen is needed, as half red over the red of the first draw would still be full red.
    Canvas faded;
    s.scene->Draw(&faded.g, 0);
    // The fraction is cut off, not rounded: 128.6 becomes 128. The dot's alpha is then 255 x 128 /
    // 256 = 127, which over black gives a red near 0x7E.
    EXPECT_EQ(s.inner->mAlpha, 128);
    EXPECT_TRUE(ColourNear(faded.At(133, 78), 0xFF7E0000));
}

TEST(NestedSceneDraw, HiddenOrInvisibleHolderDrawsNothingButPlacesTheScene)
{
    for (int which = 0; which < 2; ++which)
    {
        NestedScene s(false);
        ASSERT_NE(s.inner, nullptr);
        (which == 0 ? s.holder->mHidden : s.holder->mInvisible) = 1;
        s.scene->mOriginX = 40;
        Canvas canvas;
        s.holder->Draw(&canvas.g, nullptr, nullptr);
        EXPECT_EQ(canvas.LitBounds(), Rect()) << which;
        // The nested origin is updated, 40 + 100, even though nothing is drawn.
        EXPECT_EQ(s.inner->mOriginX, 140) << which;
    }
}

TEST(NestedSceneDraw, NestedTweensFollowTheHoldersClock)
{
    NestedScene s(true);
    ASSERT_NE(s.inner, nullptr);
    ASSERT_NE(s.holder->mTween, nullptr) << "the holder takes the nested scene's length";
    // The holder's record has no tween; it gets one as long as the nested 1000 ms, counted in
    // seconds.
    EXPECT_FLOAT_EQ(s.holder->mTween->mEnd, 1);
    s.holder->mTween->mTime = 0.5f;
    s.holder->mTween->mCrossFade = 1;
    Canvas canvas;
    s.scene->Draw(&canvas.g, 0);
    // Only the holder's tween was changed, so these values reached the nested object during Draw.
    const ObjectTween& nested = *s.inner->mObjects[0]->mTween;
    EXPECT_FLOAT_EQ(nested.mTime, 0.5f);
    EXPECT_EQ(nested.mCrossFade, 1);
    // Halfway from 20 to 120 inside the nested scene at origin (100, 50).
    EXPECT_EQ(canvas.LitBounds(), Rect(100 + 70 - 2, 50 + 10 - 2, 4, 4));
}

// The scene owns its video and may delete it at any moment, so the calls are noted in a log that
// lives outside it.
class RecordingVideo : public SceneVideo
{
public:
    struct Log
    {
        std::vector<std::string> made;
        int draws = 0;
        int x = 0, y = 0;
        float opacity = 0;
        Graphics* g = nullptr;
    };
    Log& mLog;
    explicit RecordingVideo(Log& log) : mLog(log) {}
    void Update(float) override {}
    void SetPlacement(int x, int y) override
    {
        mLog.x = x;
        mLog.y = y;
    }
    void SetOpacity(float opacity) override { mLog.opacity = opacity; }
    void Draw(Graphics* g) override
    {
        ++mLog.draws;
        mLog.g = g;
    }
};

class RecordingFactory : public SceneVideoFactory
{
public:
    RecordingVideo::Log mLog;
    // Registering is global, so only one such factory should exist at a time; the destructor
    // clears the pointer before the log goes away.
    RecordingFactory() { SetSceneVideoFactory(this); }
    ~RecordingFactory() override { SetSceneVideoFactory(nullptr); }
    std::unique_ptr<SceneVideo> CreateVideo(const std::string& name) override
    {
        mLog.made.push_back(name);
        return std::make_unique<RecordingVideo>(mLog);
    }
};

// One object of that name at (200, 100) on a red 40 x 30 frame, scene origin (10, 20).
std::unique_ptr<KivFile> VideoScene(const std::string& name)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 40, 30});
    writer.AddName(name, {0});
    writer.AddObject({.x = 200, .y = 100, .nameId = 0});
    auto scene = DrawTest::LoadScene(writer);
    auto sheet = DrawTest::MakeImage(40, 30);
    DrawTest::Fill(*sheet, 0, 0, 40, 30, kRed);
    scene->mSheet = std::move(sheet);
    scene->mOriginX = 10;
    scene->mOriginY = 20;
    return scene;
}

TEST(VideoDraw, VideoObjectMakesItsVideoOnceAndPlacesItEachDraw)
{
    RecordingFactory factory;
    auto scene = VideoScene("VIDEO_harbour");
    // The VIDEO_ prefix alone decides the kind; the rest of the test depends on it.
    ASSERT_EQ(scene->mObjects[0]->mKind, 51);
    scene->mObjects[0]->mAlpha = 200;
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    scene->mObjects[0]->mX = 300;
    scene->Draw(&canvas.g, 0);
    EXPECT_EQ(factory.mLog.made, std::vector<std::string>{"harbour"});
    EXPECT_EQ(factory.mLog.draws, 2);
    EXPECT_EQ(factory.mLog.g, &canvas.g);
    // The placement is the top left corner: centre 300, less half of the 40 wide frame, plus
    // origin 10, makes 290. The move between the draws reaches the existing video.
    EXPECT_EQ(factory.mLog.x, 300 - 20 + 10);
    EXPECT_EQ(factory.mLog.y, 100 - 15 + 20);
    // The object's alpha is passed on unscaled, 200 and not a fraction of 1.
    EXPECT_FLOAT_EQ(factory.mLog.opacity, 200);
    EXPECT_EQ(canvas.LitBounds(), Rect()) << "the frame itself is not drawn";
}

TEST(VideoDraw, LayerPrefixIsNotPartOfTheVideoName)
{
    RecordingFactory factory;
    auto scene = VideoScene("#2VIDEO_well");
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    // Both "#2" and "VIDEO_" are gone from the name given to the factory.
    EXPECT_EQ(factory.mLog.made, std::vector<std::string>{"well"});
}

TEST(VideoDraw, NoFactoryOrNoPictureMeansNoVideoAndNothingDrawn)
{
    auto scene = VideoScene("VIDEO_harbour");
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    EXPECT_EQ(scene->mObjects[0]->mVideo, nullptr);
    EXPECT_EQ(canvas.LitBounds(), Rect());

    // Made only now, so that the first draw ran without a factory. This time the factory is there
    // and the sheet is missing.
    RecordingFactory factory;
    scene->mSheet.reset();
    scene->Draw(&canvas.g, 0);
    EXPECT_TRUE(factory.mLog.made.empty());
}

TEST(VideoDraw, HidingTheObjectDeletesItsVideoAndTheNextShownDrawMakesANewOne)
{
    RecordingFactory factory;
    auto scene = VideoScene("VIDEO_harbour");
    SceneObject& object = *scene->mObjects[0];
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    ASSERT_NE(object.mVideo, nullptr);
    object.Hide(true);
    // The video goes at once in Hide, without waiting for a draw.
    EXPECT_EQ(object.mVideo, nullptr);
    object.Show(false);
    scene->Draw(&canvas.g, 0);
    EXPECT_EQ(factory.mLog.made.size(), 2u);
}

} // namespace
