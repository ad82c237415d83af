/*
 * Checks what the effect of each object kind does to the object's own state, and how hiding a
 * sprite pairs with showing it again. Cases() lists a kind, a display mode and the state expected
 * afterwards, worked out from fixed inputs; one parameterised test sets those inputs, calls
 * DrawObjectEffect and compares. The later tests sweep the kinds through DrawObjectEffect and
 * PostDrawObject, which must run in that order: the first hides a sprite that the effect replaces,
 * the second makes it visible again for the next frame.
 */
#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeScene;

namespace
{

// The formulas are worked out in double while the object holds floats, which is why the
// comparisons allow 1e-3.
constexpr double kPi = std::numbers::pi;
// The object under test is the third of its scene (index 2), 40 x 20, at home (100, 60).
constexpr double kIndex = 2;
constexpr double kHomeX = 100;
constexpr double kHomeY = 60;
constexpr double kHalfHeight = 10;
constexpr double kTime = 1.5;
// Goes into mSparklePhase, which drives the lamp, the fixture and the alpha of the hanging light;
// kParam goes into mEffectParam, which is the leaf's angle.
constexpr double kPhase = 0.3;
constexpr double kParam = 0.7;

// The object's state before the effect: everything differs from what the effects set.
constexpr double kStartRotation = 7;
constexpr double kStartScale = 90;
constexpr double kStartAlpha = 200;
constexpr int kStartCrop = 5;

// The defaults are the start state, so a case names only the fields its effect changes, and every
// field left out is checked to be untouched.
struct Expected
{
    double x = kHomeX;
    double y = kHomeY;
    double rotation = kStartRotation;
    double scale = kStartScale;
    double alpha = kStartAlpha;
    bool hidden = false;
    int crop = kStartCrop;
    // True when the effect must clear mQuadValid because it changed the sprite's shape or place;
    // the test sets the flag beforehand so that clearing it shows.
    bool quadInvalidated = false;
};

struct KindCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string label;
    int kind;
    bool in3D;
    Expected expected;
};

// The object swings about the middle of its top edge, at (100, 50), with its centre 10 pixels
// below. At 3 degrees the centre moves to about (100.52, 59.99); at 0 it is exactly at home.
double PendulumX(double rotation)
{
    return kHomeX + std::sin(rotation * kPi / 180) * kHalfHeight;
}

double PendulumY(double rotation)
{
    return kHomeY + std::cos(rotation * kPi / 180) * kHalfHeight - kHalfHeight;
}

// All swinging kinds share this state and differ only in how they get the angle. Alpha stays as it
// was unless the caller sets it, as the hanging light does.
Expected Pendulum(double rotation)
{
    return {.x = PendulumX(rotation),
            .y = PendulumY(rotation),
            .rotation = rotation,
            .scale = 100.01,
            .quadInvalidated = true};
}

std::vector<KindCase> Cases()
{
    const double t = kTime;
    const double i = kIndex;
    std::vector<KindCase> cases;
    // With t = 1.5 the lily sinks by 3 x sin(1.5) = 2.99 to 62.99, turns 1.36 degrees and has a
    // scale of 101.79.
    cases.push_back({"Lily3D",
                     KIND_LILY,
                     true,
                     {.y = std::sin(t) * 3 + kHomeY,
                      .rotation = 2 * std::sin(0.5 * t),
                      .scale = std::cos(3 * t) + 102,
                      .quadInvalidated = true}});
    cases.push_back({"Lily2D", KIND_LILY, false, {.rotation = 0, .scale = 100}});
    // Pushing k away from zero by 0.5 keeps the size of r between 0.5 and 1, so no dust stands
    // still and the sign gives the direction. Index 2 gives 0.45 + 0.5 = 0.95 and a rotation of
    // 7.16; index 0 takes the else branch and gives -0.5.
    double k = 0.5 * std::sin(i);
    double r = k > 0 ? k + 0.5 : k - 0.5;
    cases.push_back({"Dust3D",
                     KIND_DUST,
                     true,
                     {.rotation = r * t * 5,
                      .scale = std::cos((i + t) * 0.1) * 15 + 116,
                      .alpha = 255,
                      .quadInvalidated = true}});
    // In 2D the dust vanishes through alpha 0 and not through mHidden, so hidden stays false here.
    cases.push_back({"Dust2D", KIND_DUST, false, {.rotation = 0, .scale = 100, .alpha = 0}});
    // The alpha is the scene's mFireplaceLight, which the test sets to 77.
    cases.push_back({"Fireplace", KIND_FIREPLACE, false, {.alpha = 77}});
    // The radius of the leaf's circle is 2 while the slow sine is negative and grows to at most 4
    // otherwise; here it is 2.15, which puts the leaf at about (101.38, 61.64).
    double a = 2 * std::max(std::sin(0.05 * t), 0.0) + 2;
    cases.push_back({"Leaf3D",
                     KIND_LEAF,
                     true,
                     {.x = std::sin(kParam) * a + kHomeX,
                      .y = std::cos(kParam) * a + kHomeY,
                      .rotation = 0.01,
                      .scale = std::cos(kParam) + 110,
                      .quadInvalidated = true}});
    // Unlike the lily and the tree, the leaf keeps its scale in 2D.
    cases.push_back({"Leaf2D", KIND_LEAF, false, {.rotation = 0}});
    cases.push_back({"RollingLeaf3D", KIND_RLEAF, true, {.hidden = true}});
    cases.push_back({"RollingLeaf2D", KIND_RLEAF, false, {.rotation = 0, .hidden = true}});
    // The sway is shifted by the home x and not by the index, so trees at different places are out
    // of step. Here the angle is 100 x 0.01 + 0.4 x 1.5 = 1.6.
    cases.push_back({"Tree3D",
                     KIND_TREE,
                     true,
                     {.rotation = 2 * std::sin(kHomeX * 0.01 + 0.4 * t),
                      .scale = 2 * std::cos(0.4 * t + kHomeX * 0.01) / 5 + 105,
                      .crop = 2,
                      .quadInvalidated = true}});
    cases.push_back({"Tree2D", KIND_TREE, false, {.rotation = 0, .scale = 100}});
    // The gull circles in both modes, on an ellipse reaching 40 to each side and 20 up and down.
    // At (2 + 1.5) x 0.3 = 1.05 it is at about (134.7, 69.95). Only 3D also tilts and scales it.
    double gullX = std::sin((i + t) * 0.3) * 40 + kHomeX;
    double gullY = std::cos((i + t) * 0.3) * 20 + kHomeY;
    cases.push_back({"Gull3D",
                     KIND_GULL,
                     true,
                     {.x = gullX,
                      .y = gullY,
                      .rotation = std::sin((0.5 * i + t) * 0.2) * 5,
                      .scale = std::cos(i + t) + 110,
                      .quadInvalidated = true}});
    cases.push_back({"Gull2D", KIND_GULL, false, {.x = gullX, .y = gullY, .rotation = 0, .scale = 100}});
    // The wave moves without rebuilding the quad.
    Expected wave{.y = std::fabs(std::sin(0.5 * t + i) * 20 * 0.25) + kHomeY};
    cases.push_back({"Wave3D", KIND_WAVE, true, wave});
    cases.push_back({"Wave2D", KIND_WAVE, false, wave});
    cases.push_back({"Lamp", KIND_LAMP, false, {.scale = 100, .alpha = kPhase}});
    // The angle depends on the phase alone and not on time; the phase is also a factor of the
    // swing, so at phase 0 the fixture hangs straight.
    cases.push_back({"Fixture", KIND_FIXTURE, false, Pendulum(std::sin(kPhase * 8 * kPi) * kPhase * 5)});
    cases.push_back({"Hang", KIND_HANG, true, Pendulum(3 * std::sin(0.25 * kPi * t))});
    // The index slows each object by a factor between 0.5 and 1, so neighbours drift apart; index
    // 2 gives 0.95.
    cases.push_back({"HangRandom", KIND_HANG_RANDOM, false,
                     Pendulum(3 * std::sin(0.5 * kPi * t * (0.5 * std::fabs(std::sin(i)) + 0.5)))});
    Expected hangLight = Pendulum(3 * std::sin(0.25 * kPi * t));
    hangLight.alpha = kPhase;
    cases.push_back({"HangLight", KIND_HANG_LIGHT, false, hangLight});
    // Kinds drawn by the effect system only replace the sprite without one.
    for (int kind :
         {KIND_STUCCO, KIND_DROP, KIND_AREADUST, KIND_RAINFALL, KIND_AREASMOKE, KIND_AURORA, KIND_SNOWDUST})
        for (bool in3D : {false, true})
            cases.push_back({"EffectSystemKind" + std::to_string(kind) + (in3D ? "_3D" : "_2D"), kind, in3D,
                             Expected{.hidden = true}});
    // Kinds with no effect here: their sprites draw as usual.
    for (int kind :
         std::initializer_list<int>{KIND_STAR, KIND_TALK, KIND_LIGHTING, KIND_CLICK_ROTATE, KIND_MOVING_LEAF,
                                    KIND_GRASS, KIND_CLOTH, KIND_PERSON, KIND_GHOST_TALK, KIND_FLASHLIGHT,
                                    KIND_UV, KIND_MORPH, KIND_RAINDROP, KIND_VIDEO, 2, 22, 24, 52})
        cases.push_back({"NoEffect" + std::to_string(kind), kind, true, Expected{}});
    return cases;
}

class KindState : public testing::TestWithParam<KindCase>
{
};

TEST_P(KindState, StateAfterTheEffect)
{
    const KindCase& c = GetParam();
    // The first two objects only push the tested one to index 2, which the formulas for dust,
    // gull, wave and random hanging use.
    auto scene = MakeScene({{"a", {0, 0, 10, 10}, 0, 0},
                            {"b", {0, 0, 10, 10}, 0, 0},
                            {"obj", {0, 0, 40, 20}, static_cast<int>(kHomeX), static_cast<int>(kHomeY)}},
                           nullptr);
    scene->mTime = static_cast<float>(kTime);
    scene->mFireplaceLight = 77;
    SceneObject& obj = *scene->mObjects[2];
    ASSERT_EQ(obj.mIndex, 2);
    obj.mKind = c.kind;
    obj.mRotation = kStartRotation;
    obj.mScale = kStartScale;
    obj.mAlpha = kStartAlpha;
    obj.mSparklePhase = static_cast<float>(kPhase);
    obj.mEffectParam = static_cast<float>(kParam);
    obj.SetCropMargins(kStartCrop);
    obj.mQuadValid = 1;
    Canvas canvas(64, 64);
    // The flag on the graphics context selects the 3D branch; the scene itself has no app.
    canvas.g->mIs3D = c.in3D;

    scene->DrawObjectEffect(canvas.g.get(), &obj, 1, 0);

    const Expected& e = c.expected;
    EXPECT_NEAR(obj.mX, e.x, 1e-3);
    EXPECT_NEAR(obj.mY, e.y, 1e-3);
    EXPECT_NEAR(obj.mRotation, e.rotation, 1e-3);
    EXPECT_NEAR(obj.mScale, e.scale, 1e-3);
    EXPECT_NEAR(obj.mAlpha, e.alpha, 1e-3);
    EXPECT_EQ(obj.mHidden != 0, e.hidden);
    // One value was set for all four margins, so an effect that changes the crop must change every
    // side alike.
    EXPECT_EQ(obj.mCropTop, e.crop);
    EXPECT_EQ(obj.mCropLeft, e.crop);
    EXPECT_EQ(obj.mCropRight, e.crop);
    EXPECT_EQ(obj.mCropBottom, e.crop);
    EXPECT_EQ(obj.mQuadValid == 0, e.quadInvalidated);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindState, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.label; });

// The sprite-replacing kinds, as the post-draw shows them again.
const std::set<int> kSuppressing = {KIND_FLY,       KIND_WATER,    KIND_DUST,     KIND_BUTTERFLY,
                                    KIND_FOG_WATER, KIND_FIRE,     KIND_STUCCO,   KIND_SMOKE,
                                    KIND_STEAM,     KIND_RLEAF,    KIND_VWATER,   KIND_WATERFALL,
                                    KIND_DROP,      KIND_AREADUST, KIND_RAINFALL, KIND_SMALL_RIPPLE,
                                    KIND_AREASMOKE, KIND_AURORA,   KIND_SNOWDUST, KIND_DARK};

// What the effect itself hides in pass 0: dust and the waterfall are shown again by the post-draw
// but never hidden; the rolling leaf is hidden in 2D as well as in 3D.
const std::set<int> kHiddenByEffect = {
    KIND_FLY,      KIND_WATER,        KIND_BUTTERFLY, KIND_FOG_WATER, KIND_FIRE,     KIND_STUCCO,
    KIND_SMOKE,    KIND_STEAM,        KIND_RLEAF,     KIND_VWATER,    KIND_DROP,     KIND_AREADUST,
    KIND_RAINFALL, KIND_SMALL_RIPPLE, KIND_AREASMOKE, KIND_AURORA,    KIND_SNOWDUST, KIND_DARK};

TEST(Suppression, EffectHidesAndPostDrawShowsAgain)
{
    for (bool in3D : {false, true})
    {
        for (int kind = 0; kind <= 51; ++kind)
        {
            SCOPED_TRACE("kind " + std::to_string(kind) + (in3D ? " 3D" : " 2D"));
            // A new scene for each kind, so that nothing one effect leaves behind reaches the
            // next.
            auto scene = MakeScene({{"obj", {0, 0, 8, 8}, 20, 20}}, nullptr);
            SceneObject& obj = *scene->mObjects[0];
            obj.mKind = kind;
            Canvas canvas(64, 64);
            canvas.g->mIs3D = in3D;
            scene->DrawObjectEffect(canvas.g.get(), &obj, 1, 0);
            EXPECT_EQ(obj.mHidden != 0, kHiddenByEffect.count(kind) != 0);
            // Every kind in kHiddenByEffect is also in kSuppressing; a kind added to the first
            // alone would stay hidden after its first draw and fail here.
            scene->PostDrawObject(canvas.g.get(), &obj, 1, nullptr);
            EXPECT_FALSE(obj.mHidden);
        }
    }
}

TEST(Suppression, PostDrawLeavesOtherHiddenObjectsHidden)
{
    for (int kind = 0; kind <= 51; ++kind)
    {
        auto scene = MakeScene({{"obj", {0, 0, 8, 8}, 20, 20}}, nullptr);
        SceneObject& obj = *scene->mObjects[0];
        obj.mKind = kind;
        // Hidden by hand with no effect run before, so the post-draw can go by nothing but the
        // kind.
        obj.mHidden = 1;
        Canvas canvas(16, 16);
        scene->PostDrawObject(canvas.g.get(), &obj, 1, nullptr);
        EXPECT_EQ(obj.mHidden == 0, kSuppressing.count(kind) != 0) << "kind " << kind;
    }
}

TEST(Suppression, WaterBandsDrawOnlyInTheFirstPass)
{
    for (int kind : {KIND_WATER, KIND_FOG_WATER, KIND_VWATER, KIND_SMALL_RIPPLE})
    {
        auto scene = MakeScene({{"obj", {0, 0, 8, 8}, 20, 20}}, nullptr);
        // An opaque sheet, so that anything drawn would show at the object's centre, which is
        // sampled below.
        auto sheet = EffectTest::MakeImage(8, 8, 0xFF00FF00);
        scene->mSheet = std::move(sheet);
        SceneObject& obj = *scene->mObjects[0];
        obj.mKind = kind;
        Canvas canvas(64, 64);
        // The last argument is the pass; in pass 1 these kinds must leave the flag, the canvas and
        // the wave shift alone.
        scene->DrawObjectEffect(canvas.g.get(), &obj, 1, 1);
        EXPECT_FALSE(obj.mHidden) << "kind " << kind;
        EXPECT_EQ(canvas.At(20, 20), 0u) << "kind " << kind;
        EXPECT_EQ(scene->mWaveShiftX, 0);
    }
}

TEST(EffectEntry, NullObjectKindZeroAndNullContextDoNothing)
{
    auto scene = MakeScene({{"obj", {0, 0, 40, 20}, 30, 40}}, nullptr);
    SceneObject& obj = *scene->mObjects[0];
    Canvas canvas(64, 64);
    canvas.g->mIs3D = true;
    // A time other than zero, so that an effect that did run would move or turn the object.
    scene->mTime = 2;
    scene->DrawObjectEffect(canvas.g.get(), nullptr, 1, 0);
    scene->PostDrawObject(canvas.g.get(), nullptr, 1, nullptr);

    obj.mRotation = 7;
    scene->DrawObjectEffect(canvas.g.get(), &obj, 1, 0);
    EXPECT_EQ(obj.mRotation, 7);
    EXPECT_EQ(obj.mX, 30);

    // The gull moves its object in 2D and 3D alike: at index 0 and time 2 it would stand at 30 +
    // 40 x sin(0.6) = 52.6, so an unchanged x shows that the call returned early.
    obj.mKind = KIND_GULL;
    scene->DrawObjectEffect(nullptr, &obj, 1, 0);
    EXPECT_EQ(obj.mX, 30);
    EXPECT_EQ(obj.mRotation, 7);
}

} // namespace
