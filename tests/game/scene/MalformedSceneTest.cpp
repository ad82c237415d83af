/*
 * Feeds the loader damaged scene bytes and scenes nested too deep or too widely, and checks that
 * it refuses or trims them with known results. A writer makes good bytes, PutU16 and PutU32
 * overwrite a field at a computed offset, and the bytes are loaded straight into a KivFile, tables
 * before objects because object records refer to names. Tables that fail a check are refused
 * whole; in damaged object data a bad record can be dropped while others stay. Nesting is tested
 * with files in a temporary folder, and RecordingLog catches what the loader reports.
 */
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFanOut.h"
#include "SceneFixtures.h"
#include "SceneLog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

// The offsets below are worked out from these three rectangles, three sequence entries and names,
// so they must change together.
KivFileWriter TwoNameWriter()
{
    KivFileWriter writer;
    for (int i = 0; i < 3; ++i)
        writer.AddFrameRect({static_cast<std::int16_t>(10 * i), 0, static_cast<std::int16_t>(10 * i + 8), 6});
    writer.AddName("A", {2, 0});
    writer.AddName("B", {1});
    return writer;
}

// Records the scene log while it lives.
class RecordingLog : public SceneLogSink
{
public:
    std::vector<std::string> mLines;

    // The end of a recorder clears the sink instead of restoring an earlier one, so only one
    // should live at a time.
    RecordingLog() { SetSceneLogSink(this); }
    ~RecordingLog() override { SetSceneLogSink(nullptr); }
    void Line(const std::string& text) override { mLines.push_back(text); }
};

// Low byte first, as the scene bytes have it. Overwrites in place, so at and at + 1 must already
// exist.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

// Offsets in the ".scr" of TwoNameWriter.
constexpr std::size_t kSequenceCountAt = 2 + 3 * 8;
constexpr std::size_t kSequenceAt = kSequenceCountAt + 2;
constexpr std::size_t kNameCountAt = kSequenceAt + 3 * 2;
// A name is 32 characters and the 2-byte index of its first sequence entry: 34 + 2 + 32 = 68.
constexpr std::size_t kFirstOfName0At = kNameCountAt + 2 + 32;

struct ScrCase
{
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

class MalformedScr : public testing::TestWithParam<ScrCase>
{
};

} // namespace

TEST_P(MalformedScr, LoadsAsNotLoadedAndDropsObjects)
{
    KivFileWriter writer = TwoNameWriter();
    writer.AddObject({.nameId = 0});
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    GetParam().damage(scr);
    std::vector<std::uint8_t> dat = writer.DatBytes();

    KivFile scene(nullptr, "malformed", false);
    EXPECT_FALSE(scene.LoadTablesFromBytes(scr.data(), scr.size()));
    // The object data is intact, but with no names left its object has nothing to refer to and is
    // dropped.
    scene.LoadObjectsFromBytes(dat.data(), dat.size());
    EXPECT_FALSE(scene.mLoaded);
    EXPECT_EQ(scene.mFrameRectCount, 0);
    EXPECT_EQ(scene.mNameCount, 0);
    EXPECT_EQ(scene.GetSequenceFrame(0, 0), -1);
    EXPECT_TRUE(scene.mObjects.empty());
    EXPECT_EQ(scene.HitTest(0, 0, 0), -1);
}

// The counts and indexes are signed 16-bit values, so 0x8000 and 0xFFFF are negative. Cut after 10
// bytes, one of the three rectangles is left. The sequence has three entries: a first entry of 4
// is refused, while 3, one past the end, is still accepted, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Scr, MalformedScr,
    testing::Values(ScrCase{"empty", [](auto& b) { b.clear(); }},
                    ScrCase{"negative rectangle count", [](auto& b) { PutU16(b, 0, 0x8000); }},
                    ScrCase{"rectangles cut short", [](auto& b) { b.erase(b.begin() + 10, b.end()); }},
                    ScrCase{"negative sequence count", [](auto& b) { PutU16(b, kSequenceCountAt, 0xFFFF); }},
                    ScrCase{"sequence entry past the rectangles", [](auto& b) { PutU16(b, kSequenceAt, 3); }},
                    ScrCase{"negative sequence entry", [](auto& b) { PutU16(b, kSequenceAt + 2, 0xFFFF); }},
                    ScrCase{"name count beyond the data", [](auto& b) { PutU16(b, kNameCountAt, 0x7FFF); }},
                    ScrCase{"first entry past the sequence", [](auto& b) { PutU16(b, kFirstOfName0At, 4); }},
                    ScrCase{"negative first entry", [](auto& b) { PutU16(b, kFirstOfName0At, 0x8001); }},
                    ScrCase{"names cut short", [](auto& b) { b.pop_back(); }}),
    [](const testing::TestParamInfo<ScrCase>& info) {
        // GoogleTest allows only letters, digits and underscores in such names: "names cut short"
        // becomes names_cut_short. The cast is needed because isalnum is undefined for negative
        // chars.
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(MalformedScene, TrailingBytesAfterTablesAreIgnored)
{
    std::vector<std::uint8_t> scr = TwoNameWriter().ScrBytes();
    scr.insert(scr.end(), {1, 2, 3});
    KivFile scene(nullptr, "trailing", false);
    EXPECT_TRUE(scene.LoadTablesFromBytes(scr.data(), scr.size()));
    EXPECT_EQ(scene.mNameCount, 2);
}

TEST(MalformedScene, FirstEntriesOutOfOrderGiveEmptySequences)
{
    std::vector<std::uint8_t> scr = TwoNameWriter().ScrBytes();
    // Name 0 now starts at 3 and the next name at 2, a length of -1 that is reported as 0. The
    // load still succeeds.
    PutU16(scr, kFirstOfName0At, 3);
    KivFile scene(nullptr, "unordered", false);
    ASSERT_TRUE(scene.LoadTablesFromBytes(scr.data(), scr.size()));
    EXPECT_EQ(scene.GetSequenceLength(0), 0);
    EXPECT_EQ(scene.GetSequenceFrame(0, 1), -1);
}

TEST(MalformedScene, BadNameIdDropsOnlyThatObjectAndKeepsLaterTweens)
{
    KivFileWriter writer = TwoNameWriter();
    writer.AddObject({.x = 1, .nameId = 0});
    SceneObjectRecord bad{.x = 2, .nameId = 1};
    bad.tween = SceneTweenRecord{.endMs = 9000, .easing = "bad"};
    writer.AddObject(bad);
    SceneObjectRecord good{.x = 3, .nameId = 1};
    good.tween = SceneTweenRecord{.endMs = 4000, .easing = "exp", .targetX = 33};
    writer.AddObject(good);
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // Past the 12-byte header and the first 13-byte record, the name id is 10 bytes into the
    // second. Only names 0 and 1 exist.
    PutU16(dat, 12 + 13 + 10, 9);

    std::vector<std::uint8_t> scr = writer.ScrBytes();
    KivFile scene(nullptr, "badname", false);
    scene.LoadTablesFromBytes(scr.data(), scr.size());
    scene.LoadObjectsFromBytes(dat.data(), dat.size());
    ASSERT_EQ(scene.mObjects.size(), 2u);
    EXPECT_EQ(scene.mObjects[0]->mX, 1);
    EXPECT_EQ(scene.mObjects[1]->mX, 3);
    EXPECT_EQ(scene.mObjects[1]->mIndex, 1);
    // The tweens follow the object records in the same order, so the dropped object's tween must
    // still be read past, or the third object would get it. Its 9000 ms do not count in mDuration
    // either.
    EXPECT_EQ(scene.mObjects[1]->mTween->mEasing, "exp");
    EXPECT_EQ(scene.mObjects[1]->mTween->mTargetX, 33);
    EXPECT_FLOAT_EQ(scene.mDuration, 4.0f);
}

TEST(MalformedScene, NegativeObjectCountReadsNoObjects)
{
    KivFileWriter writer = TwoNameWriter();
    writer.AddObject({.nameId = 0});
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // The object count is at byte 8; 0x8000 is -32768 as a signed value. mDatObjectCount keeps it
    // as read, so it must not be used as the number of objects.
    PutU16(dat, 8, 0x8000);
    auto scene = SceneTest::LoadScene(writer);
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    EXPECT_TRUE(scene->mObjects.empty());
    EXPECT_EQ(scene->mDatObjectCount, -32768);
}

TEST(MalformedScene, RecordsCutShortAreLeftOut)
{
    KivFileWriter writer = TwoNameWriter();
    for (int i = 0; i < 3; ++i)
        writer.AddObject({.x = static_cast<std::int16_t>(i), .nameId = 0});
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // The third record is left one byte short, so two of three remain. Each load replaces the
    // objects of the one before.
    dat.pop_back();
    auto scene = SceneTest::LoadScene(writer);
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    EXPECT_EQ(scene->mObjects.size(), 2u);

    // A count above the records present reads those present.
    dat = writer.DatBytes();
    PutU16(dat, 8, 30000);
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    EXPECT_EQ(scene->mObjects.size(), 3u);

    // A header alone or nothing at all gives an empty scene.
    scene->LoadObjectsFromBytes(dat.data(), 5);
    EXPECT_TRUE(scene->mObjects.empty());
    scene->LoadObjectsFromBytes(nullptr, 0);
    EXPECT_TRUE(scene->mObjects.empty());
}

TEST(MalformedScene, HugeEasingLengthTakesOnlyTheBytesLeft)
{
    KivFileWriter writer = TwoNameWriter();
    SceneObjectRecord object{.nameId = 0};
    object.tween = SceneTweenRecord{.startMs = 100, .endMs = 2000, .easing = "exp"};
    writer.AddObject(object);
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // Header, one object record and four 4-byte values come before the name length. mEnd lies
    // ahead of it and stays right.
    const std::size_t lengthAt = 12 + 13 + 16;
    PutU32(dat, lengthAt, 0x7FFFFFFF);
    auto scene = SceneTest::LoadScene(writer);
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    ASSERT_EQ(scene->mObjects.size(), 1u);
    const ObjectTween& tween = *scene->mObjects[0]->mTween;
    EXPECT_FLOAT_EQ(tween.mEnd, 2.0f);
    // The name runs over what would have been the targets, up to their first zero byte.
    EXPECT_EQ(tween.mEasing, "exp");
    EXPECT_EQ(tween.mTargetX, 0);
    EXPECT_EQ(tween.mTargetScale, 0);

    // As a signed value this length is negative and counts as 0.
    PutU32(dat, lengthAt, 0x80000000u);
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    ASSERT_EQ(scene->mObjects.size(), 1u);
    EXPECT_TRUE(scene->mObjects[0]->mTween->mEasing.empty());
    // Without name bytes the targets start at the "exp" bytes.
    EXPECT_EQ(scene->mObjects[0]->mTween->mTargetX, 'e' | ('x' << 8));
}

TEST(MalformedScene, SelfNestingAndCyclesAreRefused)
{
    TeskTest::TempDir dir;
    // A KIV_ name makes its object load the scene named after the prefix, so each file here opens
    // another.
    auto nestingScene = [](const std::string& name) {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 2, 2});
        writer.AddName("KIV_" + name, {0});
        writer.AddObject({.nameId = 0});
        return writer;
    };
    SceneTest::WriteSceneFiles(dir.Path(), "self", nestingScene("self"));
    SceneTest::WriteSceneFiles(dir.Path(), "ping", nestingScene("pong"));
    SceneTest::WriteSceneFiles(dir.Path(), "pong", nestingScene("ping"));
    SceneTest::WorkingFolder folder(dir.Path());

    KivFile self(nullptr, "self", false);
    ASSERT_EQ(self.mObjects.size(), 1u);
    EXPECT_EQ(self.mObjects[0]->mSubScene, nullptr);

    // ping opens pong, and pong's own ping is refused because ping is already open further up. The
    // objects stay; only the nested scene is left out.
    KivFile ping(nullptr, "ping", false);
    ASSERT_EQ(ping.mObjects.size(), 1u);
    KivFile* pong = ping.mObjects[0]->mSubScene.get();
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->mName, "pong");
    ASSERT_EQ(pong->mObjects.size(), 1u);
    EXPECT_EQ(pong->mObjects[0]->mSubScene, nullptr);

    // The same refusal holds when objects are loaded straight from bytes.
    std::vector<std::uint8_t> dat = nestingScene("self").DatBytes();
    self.LoadObjectsFromBytes(dat.data(), dat.size());
    EXPECT_EQ(self.mObjects[0]->mSubScene, nullptr);
}

TEST(MalformedScene, NestingStopsAtDepthFour)
{
    TeskTest::TempDir dir;
    for (int i = 1; i <= 6; ++i)
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 2, 2});
        writer.AddName("KIV_level" + std::to_string(i + 1), {0});
        writer.AddObject({.nameId = 0});
        SceneTest::WriteSceneFiles(dir.Path(), "level" + std::to_string(i), writer);
    }
    SceneTest::WorkingFolder folder(dir.Path());
    KivFile top(nullptr, "level1", false);
    // Counting starts at 1 for the top scene. Files exist up to level6, so the stop at level4
    // comes from the limit and not from the files running out.
    int depth = 1;
    const KivFile* scene = &top;
    while (!scene->mObjects.empty() && scene->mObjects[0]->mSubScene != nullptr)
    {
        scene = scene->mObjects[0]->mSubScene.get();
        ++depth;
    }
    EXPECT_EQ(depth, KivFile::kMaxNestingDepth);
    EXPECT_EQ(scene->mName, "level4");
}

TEST(MalformedScene, NestedNamesLeavingTheDataFolderAreRefused)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 2, 2});
    writer.AddName("KIV_../secret", {0});
    writer.AddName("KIV_a/b", {0});
    writer.AddName("KIV_", {0});
    writer.AddName("KIV_a\\b", {0});
    writer.AddName("KIV_C:scene", {0});
    for (std::uint16_t i = 0; i < 5; ++i)
        writer.AddObject({.nameId = i});
    auto scene = SceneTest::LoadScene(writer);
    for (const auto& object : scene->mObjects)
        EXPECT_EQ(object->mSubScene, nullptr);
}

TEST(MalformedScene, NestedScenesAreBoundedInTotalForEachLoad)
{
    TeskTest::TempDir dir;
    SceneTest::WriteFanOutScenes(dir.Path(), 4, 40);
    SceneTest::WorkingFolder folder(dir.Path());
    RecordingLog log;

    // The second round shows that the total starts afresh with each top scene. log lives through
    // both, so it holds one line after the first load and two after the second.
    for (int load = 1; load <= 2; ++load)
    {
        KivFile top(nullptr, "fan0", false);
        // Every object is loaded; those past the total have no nested scene.
        ASSERT_EQ(top.mObjects.size(), 40u);
        EXPECT_EQ(SceneTest::CountNestedScenes(top), KivFile::kMaxNestedScenes);
        EXPECT_NE(top.mObjects[0]->mSubScene, nullptr);
        // The total is spent in object order: the first object still gets its nested scene, the
        // last comes too late.
        EXPECT_EQ(top.mObjects[39]->mSubScene, nullptr);
        const KivFile& first = *top.mObjects[0]->mSubScene;
        EXPECT_EQ(first.mObjects.size(), 40u);
        ASSERT_EQ(log.mLines.size(), static_cast<std::size_t>(load));
        EXPECT_NE(log.mLines.back().find("fan0"), std::string::npos) << log.mLines.back();
        EXPECT_NE(log.mLines.back().find(std::to_string(KivFile::kMaxNestedScenes)), std::string::npos);
    }
}

TEST(MalformedScene, NestedScenesWithinTheTotalAllLoadWithoutALogLine)
{
    TeskTest::TempDir dir;
    SceneTest::WriteFanOutScenes(dir.Path(), 2, 7);
    SceneTest::WorkingFolder folder(dir.Path());
    RecordingLog log;
    KivFile top(nullptr, "fan0", false);
    // Seven scenes below the top and seven in each of those, 56 in all, within the limit.
    EXPECT_EQ(SceneTest::CountNestedScenes(top), 7 + 7 * 7);
    EXPECT_TRUE(log.mLines.empty());
}
