/*
 * Checks how an object's name decides its kind, flags, layer, display name and links to other
 * objects once a scene is loaded. Scene tests mostly go through SceneOf, which writes names and
 * object records with a KivFileWriter, loads the result and hands back the scene whose fields are
 * then compared. Loaded objects keep the order of the given list, so an index into mObjects is a
 * position in that list. The nested scene test writes two scenes to a temporary folder instead and
 * opens the outer one by name.
 */
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFixtures.h"
#include "SceneNameRules.h"
#include "SceneObjectKind.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// One 20 x 10 frame; each name given becomes one object at (x, y) with the given flags.
struct Placed
{
    // The tests fill these fields by position, so their order matters: {"EFFECT_LEAF", 0, 51, 300}
    // is name, flags, x and y. A lone name gives no flags, the point 100, 100 and no tween.
    std::string name;
    std::uint8_t flags = 0;
    std::int16_t x = 100;
    std::int16_t y = 100;
    std::optional<SceneTweenRecord> tween = std::nullopt;
};

std::unique_ptr<KivFile> SceneOf(const std::vector<Placed>& objects, std::int16_t frameWidth = 20,
                                 std::int16_t frameHeight = 10)
{
    KivFileWriter writer;
    // This is the only rectangle, so each name below gets the one-frame sequence {0} and all
    // objects share one size.
    writer.AddFrameRect({0, 0, frameWidth, frameHeight});
    for (const Placed& placed : objects)
    {
        int nameId = writer.AddName(placed.name, {0});
        // A negative id means the name was not accepted. The cast below would turn -1 into 65535,
        // so the failure is reported here with the name that caused it.
        EXPECT_GE(nameId, 0) << placed.name;
        SceneObjectRecord record{.x = placed.x, .y = placed.y, .nameId = static_cast<std::uint16_t>(nameId)};
        record.flags = placed.flags;
        record.tween = placed.tween;
        writer.AddObject(record);
    }
    return SceneTest::LoadScene(writer);
}

struct KindCase
{
    const char* name;
    // Flags as stored in the object record, before the name rules have had their say.
    std::uint8_t datFlags;
    int kind;
    // Flags expected after loading. The whole value is compared, so a stray bit fails as well as a
    // missing one.
    int flags;
};

class KindRule : public testing::TestWithParam<KindCase>
{
};

} // namespace

// The name may add to the stored flags, clear some or replace them: STATIC_DOOR turns 0x01 into
// 0x03, EFFECT_CLICK_ROTATE turns 0x03 into 0x01, and EFFECT_MOVING_LEAF turns 0x05 into 0x02.
TEST_P(KindRule, NameSelectsKindAndFlags)
{
    const KindCase& c = GetParam();
    auto scene = SceneOf({{c.name, c.datFlags}});
    ASSERT_EQ(scene->mObjects.size(), 1u);
    EXPECT_EQ(scene->mObjects[0]->mKind, c.kind) << c.name;
    EXPECT_EQ(scene->mObjects[0]->mFlags, c.flags) << c.name;
}

// Names that begin alike pin down which rule wins: EFFECT_WATER against EFFECT_WATERFALL,
// EFFECT_FIRE_2 against EFFECT_FIREPLACE. A test for the shorter beginning that ran first would
// swallow the longer name. Near misses must stay plain, such as GENDARMES, PALM without a suffix
// and BUTTERFLY_6_1. The lower-case effect_glow shows that case does not matter there, and
// #2EFFECT_GULL that the layer prefix is taken off before the kind is chosen.
INSTANTIATE_TEST_SUITE_P(
    Names, KindRule,
    testing::Values(
        KindCase{"DOOR", 0x01, KIND_PLAIN, 0x01}, KindCase{"EFFECT_FLY_1", 0, KIND_FLY, 0x02},
        KindCase{"effect_glow", 0, KIND_FLARE, 0x02}, KindCase{"EFFECT_WATER", 0, KIND_WATER, 0},
        KindCase{"EFFECT_WATERFALL", 0, KIND_WATERFALL, 0x02},
        KindCase{"EFFECT_FOG_WATER", 0, KIND_FOG_WATER, 0x02}, KindCase{"EFFECT_FOG", 0, KIND_FOG, 0x02},
        KindCase{"EFFECT_HANG_LIGHT", 0, KIND_HANG_LIGHT, 0x02},
        KindCase{"EFFECT_HANG_RANDOM", 0, KIND_HANG_RANDOM, 0x02}, KindCase{"EFFECT_WEB", 0, KIND_HANG, 0x02},
        KindCase{"EFFECT_FLAME_2", 0, KIND_FIRE, 0x02}, KindCase{"EFFECT_FIRE_2", 0, KIND_FIRE, 0},
        KindCase{"EFFECT_FIREPLACE", 0, KIND_FIREPLACE, 0x02}, KindCase{"EFFECT_LIGHTNING", 0, KIND_PLAIN, 0},
        KindCase{"EFFECT_LIGHTS", 0, KIND_LAMP, 0x02}, KindCase{"EFFECT_LAMP", 0, KIND_LAMP, 0x02},
        KindCase{"EFFECT_MOVING_LEAF", 0x05, KIND_MOVING_LEAF, 0x02},
        KindCase{"EFFECT_CLOTH", 0x01, KIND_CLOTH, 0x02}, KindCase{"GRASS_1", 0x01, KIND_GRASS, 0x02},
        KindCase{"STATIC_DOOR", 0x01, KIND_PLAIN, 0x03},
        KindCase{"EFFECT_CLICK_ROTATE", 0x03, KIND_CLICK_ROTATE, 0x01},
        KindCase{"GENDARME", 0, KIND_PERSON, 0}, KindCase{"GENDARMES", 0, KIND_PLAIN, 0},
        KindCase{"PALM", 0, KIND_PLAIN, 0}, KindCase{"PALM_2", 0x02, KIND_LEAF, 0x02},
        KindCase{"EFFECT_LEAF", 0, KIND_LEAF, 0x02}, KindCase{"EFFECT_RLEAF", 0, KIND_RLEAF, 0x02},
        KindCase{"EFFECT_RAINDROP", 0, KIND_RAINDROP, 0}, KindCase{"SPARKLE_A", 0, KIND_STEAM, 0x02},
        KindCase{"EFFECT_SMOKE", 0, KIND_SMOKE, 0x02}, KindCase{"EFFECT_UV", 0, KIND_UV, 0},
        KindCase{"EFFECT_FLASHLIGHT", 0, KIND_FLASHLIGHT, 0}, KindCase{"EFFECT_DARK", 0, KIND_DARK, 0},
        KindCase{"VIDEO_intro", 0, KIND_VIDEO, 0}, KindCase{"EFFECT_STUCCO", 0, KIND_STUCCO, 0x02},
        KindCase{"GOD_RAYS", 0, KIND_FLARE, 0x02}, KindCase{"BUTTERFLY_2_1", 0, KIND_BUTTERFLY, 0x02},
        KindCase{"BUTTERFLY_6_1", 0, KIND_PLAIN, 0}, KindCase{"LIGHTING_1", 0, KIND_LIGHTING, 0x02},
        KindCase{"EFFECT_DRIP", 0, KIND_DROP, 0x02}, KindCase{"EFFECT_AREASMOKE", 0, KIND_AREASMOKE, 0x02},
        KindCase{"EFFECT_SNOWDUST", 0, KIND_SNOWDUST, 0x02}, KindCase{"#2EFFECT_GULL", 0, KIND_GULL, 0x02}),
    [](const testing::TestParamInfo<KindCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name and wants
        // each one unique. Other characters therefore become underscores, and the index keeps two
        // names apart that would end up equal: DOOR becomes DOOR_0.
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_" + std::to_string(info.index);
    });

TEST(NameRules, SideEffectsOfKinds)
{
    auto scene = SceneOf({{"EFFECT_CLICK_ROTATE"},
                          {"EFFECT_RAINDROP"},
                          {"EFFECT_STUCCO"},
                          {"EFFECT_LAMP"},
                          {"EFFECT_RLEAF"},
                          {"BUTTERFLY_6_1"},
                          {"EFFECT_FIREPLACE"}});
    EXPECT_EQ(scene->mObjects[0]->mCropLeft, 1);
    EXPECT_EQ(scene->mObjects[0]->mCropBottom, 1);
    EXPECT_TRUE(scene->mObjects[1]->mInvisible);
    // The phase may be any value from 5 to 9, so only the range can be checked.
    float phase = scene->mObjects[2]->mSparklePhase;
    EXPECT_GE(phase, 5);
    EXPECT_LE(phase, 9);
    EXPECT_EQ(scene->mObjects[2]->mEffectParam, 1);
    EXPECT_EQ(scene->mObjects[3]->mSparklePhase, 128);
    EXPECT_EQ(scene->mObjects[4]->mEffectParam, 5);
    // BUTTERFLY_6_1 stays of the plain kind, as the table above expects, but is hidden as well.
    EXPECT_TRUE(scene->mObjects[5]->mHidden);
    // No object here is called GOD_RAYS; one of the seven names must set this scene-wide mark. The
    // DOOR scene below shows that both marks are otherwise off.
    EXPECT_TRUE(scene->mHasGodRays);
    EXPECT_TRUE(scene->mHasFireplace);

    auto plain = SceneOf({{"DOOR"}});
    EXPECT_FALSE(plain->mHasGodRays);
    EXPECT_FALSE(plain->mHasFireplace);
}

TEST(NameRules, LayerPrefixes)
{
    struct Case
    {
        const char* raw;
        const char* name;
        int layer;
        int depth;
        bool z;
        bool v;
    };
    // After '#' come an optional z or v, a layer digit and, with z or v, a depth digit. "#z25TREE"
    // gives layer 2 and depth 5; "#z2TREE" has no second digit and falls back to depth 3, the
    // default with z, while the others default to 1. A 9 is stripped from the name but not used:
    // "#9BAD" stays on layer 1 and "#v19Y" at depth 1. Prefixes with nothing after them leave an
    // empty name.
    const Case cases[] = {
        {"#z25TREE", "TREE", 2, 5, true, false}, {"#z2TREE", "TREE", 2, 3, true, false},
        {"#v13ROCK", "ROCK", 1, 3, false, true}, {"#3BOX", "BOX", 3, 1, false, false},
        {"PLAIN", "PLAIN", 1, 1, false, false},  {"#9BAD", "BAD", 1, 1, false, false},
        {"#z7X", "X", 1, 3, true, false},        {"#v19Y", "Y", 1, 1, false, true},
        {"#z", "", 1, 3, true, false},           {"#z0", "", 0, 3, true, false},
        {"#v1", "", 1, 1, false, true},          {"#", "", 1, 1, false, false},
    };
    std::vector<Placed> placed;
    for (const Case& c : cases)
        placed.push_back({c.raw});
    auto scene = SceneOf(placed);
    ASSERT_EQ(scene->mObjects.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const SceneObject& object = *scene->mObjects[i];
        // GetObjectName takes an object index and gives the name without its prefix, while GetName
        // takes a name id and gives the name as stored.
        EXPECT_STREQ(scene->GetObjectName(static_cast<unsigned>(i)), c.name) << c.raw;
        EXPECT_STREQ(scene->GetName(object.mNameId), c.raw);
        EXPECT_EQ(object.mLayer, c.layer) << c.raw;
        EXPECT_EQ(object.mDepth, c.depth) << c.raw;
        EXPECT_EQ(object.mZLayer != 0, c.z) << c.raw;
        EXPECT_EQ(object.mVLayer != 0, c.v) << c.raw;
    }
    // The object is stored as "#3BOX", so the lookup must ignore both the prefix and the case.
    EXPECT_EQ(scene->FindObject("box"), scene->mObjects[3].get());
}

TEST(NameRules, DisplayNames)
{
    // The text is cut at the digit, underscores become blanks, the blank left at the end goes, and
    // letters after the first turn lower case. H2SO4 is exempt in either case, though it holds
    // digits.
    EXPECT_EQ(MakeDisplayName("EFFECT_FIRE_3"), "Effect fire");
    EXPECT_EQ(MakeDisplayName("H2SO4"), "H2SO4");
    EXPECT_EQ(MakeDisplayName("h2so4"), "h2so4");
    EXPECT_EQ(MakeDisplayName("OLD_KEY"), "Old key");
    EXPECT_EQ(MakeDisplayName("3KEYS"), "");
    EXPECT_EQ(MakeDisplayName("__"), "");

    // The layer prefix has to go first: its 2 would otherwise count as the digit that ends the
    // text.
    auto scene = SceneOf({{"#2OLD_KEY_2"}});
    EXPECT_EQ(scene->mObjects[0]->mDisplayName, "Old key");
    EXPECT_EQ(scene->mObjects[0]->mLabel, "Old key");
}

TEST(NameRules, TextObjectNames)
{
    // The marks are case-sensitive, so "_text" does not count, and neither does TEXT without its
    // underscore.
    EXPECT_TRUE(IsTextObjectName("_TEXT2TITLE"));
    EXPECT_TRUE(IsTextObjectName("!1CLUE"));
    EXPECT_TRUE(IsTextObjectName("$3NOTE"));
    EXPECT_FALSE(IsTextObjectName("TEXT"));
    EXPECT_FALSE(IsTextObjectName("_text"));
    EXPECT_FALSE(IsTextObjectName(""));

    // A text object is otherwise a plain object whose name keeps its marks.
    auto scene = SceneOf({{"!1CLUE"}, {"_TEXT2TITLE"}});
    EXPECT_EQ(scene->mObjects[0]->mKind, KIND_PLAIN);
    EXPECT_EQ(scene->FindObjectIndex("!1clue"), 0);
    // The leading underscore becomes a blank that is kept, so no letter comes first and none is
    // capitalised.
    EXPECT_EQ(scene->mObjects[1]->mDisplayName, " text");
}

TEST(NameRules, LeafOnTheEdgeMovesOutAndKeepsItAsHome)
{
    // A leaf 100 pixels wide at x 51 has its left edge at 1.
    auto scene = SceneOf({{"EFFECT_LEAF", 0, 51, 300}, {"EFFECT_LEAF_B", 0, 974, 385}}, 100, 30);
    // The leaf moves 10 pixels outwards: 51 - 10 = 41 on the left, 974 + 10 = 984 on the right.
    // Home must follow the moved x, and y stays as it was.
    EXPECT_FLOAT_EQ(scene->mObjects[0]->mX, 41);
    EXPECT_FLOAT_EQ(scene->mObjects[0]->mHomeX, 41);
    EXPECT_FLOAT_EQ(scene->mObjects[0]->mY, 300);
    // Right edge at 1024.
    EXPECT_FLOAT_EQ(scene->mObjects[1]->mX, 984);
    EXPECT_FLOAT_EQ(scene->mObjects[1]->mHomeX, 984);
}

TEST(NameRules, LinksToCompanions)
{
    auto scene = SceneOf({{"LAMP"},
                          {"ITEM_LAMP"},
                          {"EFFECT_FLAME_LAMP"},
                          {"MASK_LAMP"},
                          {"#2LAMP_Shadow"},
                          {"VASE"},
                          {"EFFECT_FIRE_VASE"},
                          {"EFFECT_FLAME_VASE"}});
    SceneObject& lamp = *scene->mObjects[0];
    EXPECT_EQ(lamp.mItemObject, scene->mObjects[1].get());
    EXPECT_EQ(lamp.mFireObject, scene->mObjects[2].get());
    EXPECT_EQ(lamp.mMask, scene->mObjects[3].get());
    EXPECT_TRUE(scene->mObjects[3]->mHidden);
    // The companion is found although its stored name starts with "#2", so links go by the name
    // without the prefix.
    EXPECT_EQ(lamp.mShadow, scene->mObjects[4].get());
    EXPECT_TRUE(scene->mObjects[4]->mIsShadow);
    EXPECT_TRUE(scene->mObjects[4]->IsPassive());
    // A shadow gets no shadow of its own.
    EXPECT_EQ(scene->mObjects[4]->mShadow, nullptr);
    // The fire object wins over the flame object.
    EXPECT_EQ(scene->mObjects[5]->mFireObject, scene->mObjects[6].get());
    EXPECT_EQ(scene->mObjects[5]->mItemObject, nullptr);
    EXPECT_EQ(scene->mObjects[5]->mMask, nullptr);
    EXPECT_EQ(scene->mObjects[5]->mShadow, nullptr);
}

TEST(NameRules, PartTargetAndAnimations)
{
    auto tween = [](std::int32_t end) { return SceneTweenRecord{.endMs = end}; };
    auto scene = SceneOf({{"PART_KEY"},
                          {"target_KEY"},
                          {"KEY"},
                          {"anim_PART_KEY_1", 0, 0, 0, tween(1000)},
                          {"anim_PART_KEY_2", 0, 0, 0, tween(2000)},
                          {"anim_PART_KEY_3", 0, 0, 0, tween(2000)},
                          {"anim_PART_KEY_4"}});
    SceneObject* part = scene->mObjects[0].get();
    SceneObject* target = scene->mObjects[1].get();
    SceneObject* key = scene->mObjects[2].get();
    // The three form a ring: PART_KEY points to target_KEY, that to KEY, and KEY back to PART_KEY.
    // Only KEY counts as the part and is hidden; the other two are marked as linked.
    EXPECT_EQ(part->mPartTarget, target);
    EXPECT_EQ(target->mPartObject, key);
    EXPECT_EQ(key->mPartTarget, part);
    EXPECT_TRUE(key->mIsPart);
    EXPECT_TRUE(key->mHidden);
    EXPECT_TRUE(part->mIsPartLinked);
    EXPECT_TRUE(target->mIsPartLinked);
    EXPECT_FALSE(key->mIsPartLinked);
    for (int i = 3; i <= 5; ++i)
    {
        EXPECT_TRUE(scene->mObjects[i]->mHidden) << i;
        EXPECT_TRUE(scene->mObjects[i]->mTween->mHideAtEnd) << i;
    }
    // Without a tween an animation object is left alone.
    EXPECT_FALSE(scene->mObjects[6]->mHidden);
    // The animation ending last (the first of a tie) carries the part and its target.
    EXPECT_EQ(scene->mObjects[4]->mTween->mPartObject, key);
    EXPECT_EQ(scene->mObjects[4]->mTween->mPartTarget, target);
    EXPECT_EQ(scene->mObjects[3]->mTween->mPartObject, nullptr);
    EXPECT_EQ(scene->mObjects[5]->mTween->mPartObject, nullptr);
}

// Without a target_COIN the pair is left alone, so COIN stays visible.
TEST(NameRules, PartWithoutTargetLinksNothing)
{
    auto scene = SceneOf({{"PART_COIN"}, {"COIN"}});
    EXPECT_EQ(scene->mObjects[0]->mPartTarget, nullptr);
    EXPECT_FALSE(scene->mObjects[0]->mIsPartLinked);
    EXPECT_FALSE(scene->mObjects[1]->mHidden);
}

TEST(NameRules, NestedSceneLendsItsDuration)
{
    TeskTest::TempDir dir;
    KivFileWriter inner;
    inner.AddFrameRect({0, 0, 4, 4});
    inner.AddName("BIRD", {0});
    SceneObjectRecord bird{.nameId = 0};
    bird.tween = SceneTweenRecord{.startMs = 500, .endMs = 3000};
    inner.AddObject(bird);
    SceneTest::WriteSceneFiles(dir.Path(), "sky", inner);

    KivFileWriter outer;
    outer.AddFrameRect({0, 0, 4, 4});
    // With "#1" and "KIV_" taken off, this names the scene "sky" written above.
    outer.AddName("#1KIV_sky", {0});
    outer.AddName("KIVsky", {0});
    outer.AddObject({.nameId = 0});
    outer.AddObject({.nameId = 1});
    SceneTest::WriteSceneFiles(dir.Path(), "garden", outer);

    // KivFile is given only a scene name, so the working folder must be set before it is opened.
    SceneTest::WorkingFolder folder(dir.Path());
    KivFile garden(nullptr, "garden", false);
    ASSERT_EQ(garden.mObjects.size(), 2u);
    const SceneObject& holder = *garden.mObjects[0];
    ASSERT_NE(holder.mSubScene, nullptr);
    EXPECT_EQ(holder.mSubScene->mName, "sky");
    EXPECT_TRUE(holder.mSubScene->mImagesPending);
    ASSERT_NE(holder.mTween, nullptr);
    // The holder has no tween in its own record. It gets one from 0 to the end of the bird's, 3000
    // ms as 3.0 seconds; the bird's start at 500 ms is not taken over.
    EXPECT_EQ(holder.mTween->mStart, 0);
    EXPECT_FLOAT_EQ(holder.mTween->mEnd, 3.0f);
    // "KIV" followed by any character: the scene name starts at the fifth character.
    ASSERT_NE(garden.mObjects[1]->mSubScene, nullptr);
    EXPECT_EQ(garden.mObjects[1]->mSubScene->mName, "ky");
    // No scene "ky" was written, so the sub-scene exists but is not loaded and has no duration to
    // lend.
    EXPECT_FALSE(garden.mObjects[1]->mSubScene->mLoaded);
    EXPECT_EQ(garden.mObjects[1]->mTween, nullptr);
}
