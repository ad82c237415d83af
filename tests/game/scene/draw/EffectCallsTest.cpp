/*
 * Checks when a scene calls its two effect hooks during a draw, and with which arguments. A scene
 * subclass turns each call into a short string, and the tests compare the whole list, so order,
 * missing calls and extra calls all count. The same subclass can hide an object between its two
 * hooks, which shows that the sprite is drawn after the effect and before the post-draw.
 */
#include "DrawFixtures.h"
#include "KivFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tesk;
using DrawTest::Canvas;

namespace
{

// A scene that records its effect calls; its effect hides objects named in mSuppress for the
// sprite, and its post-draw shows them again, as the per-kind effects do.
class RecordingScene : public KivFile
{
public:
    std::vector<std::string> mCalls;
    std::vector<const SceneObject*> mSuppress;

    RecordingScene() : KivFile(nullptr, "recording", false) {}

    std::string Label(const SceneObject* obj) const
    {
        // The calls for the scene as a whole come with a null object.
        return obj == nullptr ? "scene" : std::to_string(obj->mIndex);
    }
    void DrawObjectEffect(Graphics*, SceneObject* obj, int always1, int pass) override
    {
        // Reads as object, always1, pass: "effect 0 1 0" is object 0 in pass 0.
        mCalls.push_back("effect " + Label(obj) + " " + std::to_string(always1) + " " + std::to_string(pass));
        for (const SceneObject* hidden : mSuppress)
            if (hidden == obj)
                obj->mHidden = 1;
    }
    void PostDrawObject(Graphics*, SceneObject* obj, int, SceneObject* other) override
    {
        // The suffix appears only for a non-null other, so the plain "post" strings expected below
        // also state that other was null.
        mCalls.push_back("post " + Label(obj) + (other == nullptr ? "" : " other"));
        for (const SceneObject* hidden : mSuppress)
            if (hidden == obj)
                obj->mHidden = 0;
    }
};

// Objects 0 and 1 (red 10 x 10 frames) at (50, 50) and (150, 50).
std::unique_ptr<RecordingScene> MakeScene(bool tweenFirst)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 10, 10});
    writer.AddName("thing", {0});
    SceneObjectRecord first{.x = 50, .y = 50, .nameId = 0};
    // The target equals the start, so the object stays at (50, 50) however far the tween has run.
    if (tweenFirst)
        first.tween = SceneTweenRecord{.endMs = 1000, .targetX = 50, .targetY = 50};
    writer.AddObject(first);
    writer.AddObject({.x = 150, .y = 50, .nameId = 0});
    auto scene = std::make_unique<RecordingScene>();
    // Named vectors, because data() and size() must refer to the same buffer while the scene reads
    // it.
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    // Keeps Draw from looking for picture files; the sheet is handed over below.
    scene->mImagesPending = 0;
    auto sheet = DrawTest::MakeImage(10, 10);
    DrawTest::Fill(*sheet, 0, 0, 10, 10, 0xFFFF0000);
    scene->mSheet = std::move(sheet);
    return scene;
}

// The scene's own pair comes first, then each object's effect and post-draw follow each other
// before the next object starts.
TEST(EffectCalls, SceneCallsComeFirstThenEachObjectsEffectAndPostDraw)
{
    auto scene = MakeScene(false);
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    EXPECT_EQ(scene->mCalls, (std::vector<std::string>{"effect scene 1 0", "post scene", "effect 0 1 0",
                                                       "post 0", "effect 1 1 0", "post 1"}));
}

TEST(EffectCalls, AnEffectCanSuppressTheSpriteForOneDraw)
{
    auto scene = MakeScene(false);
    scene->mSuppress.push_back(scene->mObjects[0].get());
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    // Only object 1 is lit, at 150 - 5 and 50 - 5. The flag is clear again afterwards because the
    // post-draw still ran for the suppressed object.
    EXPECT_EQ(canvas.LitBounds(), Rect(145, 45, 10, 10));
    EXPECT_FALSE(scene->mObjects[0]->mHidden);
}

TEST(EffectCalls, HiddenAndTransparentObjectsGetNoEffectCallsButInvisibleOnesDo)
{
    auto scene = MakeScene(false);
    scene->mObjects[0]->mHidden = 1;
    scene->mObjects[1]->mInvisible = 1;
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    // mHidden set before the draw removes object 0 from the list altogether, while mInvisible
    // costs object 1 only its sprite.
    EXPECT_EQ(scene->mCalls,
              (std::vector<std::string>{"effect scene 1 0", "post scene", "effect 1 1 0", "post 1"}));
    EXPECT_EQ(canvas.LitBounds(), Rect());
}

TEST(EffectCalls, TweenedObjectsTakeTheirEffectsWithPassZeroEvenInPassOne)
{
    auto scene = MakeScene(true);
    // The flight path is what brings object 0 into pass 1; object 1 has none and leaves no calls.
    scene->mObjects[0]->mFlightPath = std::make_unique<BSplineCurve>();
    scene->mObjects[0]->mTween->mTime = 0.5f;
    Canvas canvas;
    scene->Draw(&canvas.g, 1);
    // The scene's effect gets the real pass, 1, but the tweened object's effect gets 0.
    EXPECT_EQ(scene->mCalls,
              (std::vector<std::string>{"effect scene 1 1", "post scene", "effect 0 1 0", "post 0"}));
    EXPECT_EQ(canvas.LitBounds(), Rect(45, 45, 10, 10));
}

} // namespace
