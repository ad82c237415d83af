/*
 * Turns settings XML into an IntroSettings and compares the fields. ReadIntroXml parses into a
 * fresh struct, so an entry that is absent or unusable shows as its default, and what a refused
 * document left behind can still be inspected. The last test goes through the file loader instead.
 */
#include "IntroSettings.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tesk;

namespace
{

IntroSettings ReadIntroXml(const std::string& xml, bool expectOk = true)
{
    IntroSettings settings;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(ParseIntroSettings(xml.data(), xml.size(), settings), expectOk) << xml;
    return settings;
}

TEST(IntroSettings, EverySettingIsRead)
{
    // The lower-case delay comes last, so a reader that ignored case would end with 9 instead of
    // 3.
    IntroSettings s = ReadIntroXml(R"(<settings>
        <int name="DELAY" val="3"/><int name="BORDER" val="40"/><int name="SMOOTH" val="1"/>
        <int name="WAIT" val="1"/><int name="LOOP" val="1"/><int name="SPEED" val="50"/>
        <int name="SKIP" val="4"/><int name="CANSKIP" val="1"/><int name="FADEOUT" val="0"/>
        <int name="FADEIN" val="0"/><int name="delay" val="9"/></settings>)");
    EXPECT_EQ(s.delay, 3.0f) << "names are case-sensitive: \"delay\" sets nothing";
    EXPECT_EQ(s.border, 40);
    EXPECT_TRUE(s.smooth);
    EXPECT_TRUE(s.wait);
    EXPECT_TRUE(s.loop);
    // SPEED is a percentage: 50 becomes a factor of 0.5.
    EXPECT_EQ(s.speed, 0.5f);
    EXPECT_TRUE(s.hasSkip);
    EXPECT_EQ(s.skip, 4.0f);
    EXPECT_TRUE(s.canSkip);
    EXPECT_FALSE(s.fadeOut);
    EXPECT_FALSE(s.fadeIn);
}

TEST(IntroSettings, DefaultsStayForMissingOrBadValues)
{
    struct Case
    {
        const char* xml;
        float speed;
        float delay;
    };
    // Each document here is accepted as a whole; a bad entry is skipped and its neighbours still
    // count, as DELAY does beside the entry without a name.
    const Case cases[] = {
        {R"(<settings><int name="SPEED" val="0"/></settings>)", 1.0f, 0.0f},
        {R"(<settings><int name="SPEED" val="-20"/></settings>)", 1.0f, 0.0f},
        {R"(<settings><int name="SPEED" val="fast"/><int name="DELAY"/></settings>)", 1.0f, 0.0f},
        {R"(<settings><int name="DELAY" val="2"/><int val="7"/></settings>)", 1.0f, 2.0f},
        {R"(<other><int name="DELAY" val="2"/></other>)", 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        IntroSettings s = ReadIntroXml(c.xml);
        EXPECT_EQ(s.speed, c.speed) << c.xml;
        EXPECT_EQ(s.delay, c.delay) << c.xml;
        EXPECT_FALSE(s.hasSkip);
        EXPECT_TRUE(s.fadeIn);
    }
}

TEST(IntroSettings, SubtitlesKeepTheirOrderAndAttributes)
{
    // Settings and subtitles stand side by side without a common root, and the name of a
    // subtitle's element does not matter: line is read like s.
    IntroSettings s = ReadIntroXml(R"(<settings/><subtitles>
        <s name="A" start="1" end="4"/>
        <line name="B" start="4.5" end="6.25" color="black" fade="0.5" pos="center"/>
        <s name="C" start="x" end="8"/>
        <s name="D" start="8"/>
        <s start="9" end="10" pos="bottom" color="Black"/>
        </subtitles>)");
    ASSERT_EQ(s.subtitles.size(), 3u) << "a start or end that is no number leaves the subtitle out";
    EXPECT_EQ(s.subtitles[0].name, "A");
    EXPECT_EQ(s.subtitles[0].fade, 1.0f);
    EXPECT_FALSE(s.subtitles[0].black);
    EXPECT_EQ(s.subtitles[0].place, IntroSubtitle::DEFAULT_PLACE);
    EXPECT_EQ(s.subtitles[1].name, "B");
    EXPECT_EQ(s.subtitles[1].start, 4.5f);
    EXPECT_EQ(s.subtitles[1].end, 6.25f);
    EXPECT_TRUE(s.subtitles[1].black);
    EXPECT_EQ(s.subtitles[1].fade, 0.5f);
    EXPECT_EQ(s.subtitles[1].place, IntroSubtitle::CENTER);
    // C and D were dropped, so the fifth element sits at index 2.
    EXPECT_EQ(s.subtitles[2].name, "") << "a subtitle without a name keeps its place in time";
    // The colour is compared with case, so Black does not count as black.
    EXPECT_FALSE(s.subtitles[2].black);
    EXPECT_EQ(s.subtitles[2].place, IntroSubtitle::BOTTOM);
}

TEST(IntroSettings, MalformedOrDeepDocumentsAreRefused)
{
    ReadIntroXml("<settings><int name=\"DELAY\" val=\"2\"></settings", false);
    ReadIntroXml("", false);
    std::string deep;
    // 100000 open levels could exhaust the stack of a reader that descends by recursion.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    IntroSettings s = ReadIntroXml(deep, false);
    EXPECT_EQ(s.delay, 0.0f);
}

TEST(IntroSettings, MissingFileIsReported)
{
    IntroSettings s;
    EXPECT_FALSE(LoadIntroSettings("Video/there-is-no-such-file.xml", s));
}

} // namespace
