/*
 * Checks the script language from text to records: splitting a command into steps, mapping
 * keywords to numbers, reading plain and random values, forming captions, and finding handlers and
 * items. ParseCommand yields steps whose mKind is the keyword's number and whose mArgument is the
 * text behind the equals sign. Those numbers are fixed by position in one ordered list, which the
 * keyword test pins. Most tests run a table of inputs and name the failing entry in the message.
 */
#include "Player.h"
#include "SceneObject.h"
#include "ScriptKeyword.h"
#include "ScriptRecord.h"
#include "ScriptValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Tesk;

namespace
{

// Prints each step as its kind and argument in brackets, so a whole parsed command can be compared
// with one string. SHOW=A becomes [3:A].
std::string Describe(const std::vector<ScriptStep>& steps)
{
    std::string text;
    for (const ScriptStep& step : steps)
        text += "[" + std::to_string(step.mKind) + ":" + step.mArgument + "]";
    return text;
}

} // namespace

TEST(ScriptTokens, Table)
{
    // Spaces and semicolons separate steps, and runs of them count as one. A tab or line break
    // does not separate, so it ends up inside the argument. The first equals sign splits keyword
    // from argument, which leaves a=b whole. An unknown word gives kind 0 and keeps the word
    // itself as the argument, so the bar of FOO=bar is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"  ;SHOW=A", "[3:A]"},
        {"SHOW=A;;  HIDE=B;", "[3:A][2:B]"},
        {"HIDE=DOOR; SHOW=DOOR_OPEN;BREAK", "[2:DOOR][3:DOOR_OPEN][88:]"},
        {"   ", ""},
        {"", ""},
        {" ; ;; ", ""},
        {"hide=Door", "[2:Door]"},
        {"sHoW=a", "[3:a]"},
        {"FOO=bar", "[0:FOO]"},
        {"KEY=", "[0:KEY]"},
        {"HIDE=", "[2:]"},
        {"=X", "[0:]"},
        {"SHOW=a=b", "[3:a=b]"},
        {"SHOW=A\tHIDE=B", "[3:A\tHIDE=B]"},
        {"SHOW=A\nHIDE=B", "[3:A\nHIDE=B]"},
        {"ELSE;DELAY=RND25 SHOW", "[8:][50:RND25][3:]"},
    };
    for (const auto& [text, expected] : cases)
    {
        // Starts with one stale step, so that the result also shows that parsing replaces the
        // list, even for empty text.
        std::vector<ScriptStep> steps(1);
        EXPECT_TRUE(Player::ParseCommand(text, steps)) << text;
        EXPECT_EQ(Describe(steps), expected) << text;
        for (const ScriptStep& step : steps)
            EXPECT_EQ(step.mTarget, nullptr);
    }
}

TEST(ScriptTokens, NullTextIsRefusedAndLeavesTheList)
{
    // A null pointer differs from empty text: the call returns false and the two old steps stay.
    std::vector<ScriptStep> steps(2);
    EXPECT_FALSE(Player::ParseCommand(nullptr, steps));
    EXPECT_EQ(steps.size(), 2u);
}

TEST(ScriptKeywords, EveryKeywordInValueOrder)
{
    // The order is the numbering: APPLY is 1, HIDE is 2 and BREAK is 88. A keyword put in the
    // middle would shift the number of each one behind it.
    const char* words =
        "APPLY HIDE SHOW INVISIBLE CLICK USE IFVISIBLE ELSE IFHAVE IFNOTHAVE IFHIDDEN IFUSED IFCOUNT "
        "IFSET IFCLEAR GROUP SET CLEAR FREEZE DIALOG TALK TIP ACH ADD REMOVE DISABLE ENABLE "
        "FORCECENTER HOSCENE DARKNESS BLINK STARS ACTION IFDISABLED IFENABLED QUAKE TRANSITION "
        "ZPARAM PARALLAX PLAY PAUSE LOOP ONEWAY REVERSE NOSMOOTH LASTFRAME CYCLE NOLOOP STOP "
        "DELAY NAV SFX SFXSTOP GUI FADE ALPHASPEED DELETEACTION CURSOR CURSORANG INDOOR OUTDOOR "
        "WATER PARENT TOP CLUE CLUEREMOVE IFCLUE IFSCENE IFNOTCLUE IFSURVEY CLUEREF INTRO "
        "OVERLAY HINT INTROSTOP INTROSPEED INTROMUSIC QUIT SHUTDOWN PUZZLE STORY FLASHLIGHT "
        "UV_LAMP RAIN RAINTYPE HELP LOCK BREAK";
    std::istringstream stream(words);
    std::string word;
    int value = 0;
    while (stream >> word)
    {
        ++value;
        EXPECT_EQ(ParseScriptKeyword(word.c_str()), value) << word;
        std::string lower = word;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(ParseScriptKeyword(lower.c_str()), value) << lower;
        // The reverse lookup gives the upper-case spelling, whichever case was parsed.
        EXPECT_EQ(ScriptKeywordName(value), word);
    }
    EXPECT_EQ(value, 88);
}

TEST(ScriptKeywords, OtherWordsAreNoKeyword)
{
    // Only a whole word matches. Prefixes, longer words, a different separator and surrounding
    // spaces give 0, the value that no keyword uses. SOLVED is no keyword either, although a
    // handler may bear that name.
    for (const char* word : {"", "HIDEX", "HID", "UV-LAMP", "IF", "SOLVED", "ENTER", " HIDE", "HIDE "})
        EXPECT_EQ(ParseScriptKeyword(word), 0) << word;
    EXPECT_EQ(ParseScriptKeyword(nullptr), 0);
}

TEST(ScriptKeywords, TheFourteenConditions)
{
    const int conditions[] = {IFVISIBLE, IFHAVE,     IFNOTHAVE, IFHIDDEN, IFUSED,  IFCOUNT,   IFSET,
                              IFCLEAR,   IFDISABLED, IFENABLED, IFCLUE,   IFSCENE, IFNOTCLUE, IFSURVEY};
    int count = 0;
    // Counting over the full range catches a kind wrongly treated as a condition, and the loop
    // below catches one that is missing. Together they fix the exact set.
    for (int kind = 0; kind <= 88; ++kind)
        count += IsScriptCondition(kind) ? 1 : 0;
    EXPECT_EQ(count, 14);
    for (int kind : conditions)
        EXPECT_TRUE(IsScriptCondition(kind)) << kind;
    EXPECT_FALSE(IsScriptCondition(ELSE));
    EXPECT_FALSE(IsScriptCondition(BREAK));
}

TEST(ScriptValues, Numbers)
{
    // The number at the start counts and the rest is ignored, so 4,5 reads as 4. Text with no
    // number in front gives 0. The random form needs capitals, which is why rnd55 is also 0.
    const std::pair<const char*, float> cases[] = {
        {"2.5x", 2.5f}, {"2", 2.0f},     {"-1.5", -1.5f}, {"abc", 0.0f}, {"", 0.0f},    {".5", 0.5f},
        {"+3", 3.0f},   {"1e2", 100.0f}, {"rnd55", 0.0f}, {"4,5", 4.0f}, {"  7", 7.0f},
    };
    for (const auto& [text, value] : cases)
        EXPECT_FLOAT_EQ(ParseScriptValue(text), value) << text;
    EXPECT_FLOAT_EQ(ParseScriptValue(nullptr), 0.0f);
    EXPECT_EQ(ParseScriptInteger("12abc"), 12);
    EXPECT_EQ(ParseScriptInteger("-3"), -3);
    EXPECT_EQ(ParseScriptInteger("x"), 0);
    // A value too large for an int stops at the highest int instead of wrapping round.
    EXPECT_EQ(ParseScriptInteger("99999999999"), 2147483647);
}

TEST(ScriptValues, RandomRanges)
{
    struct Case
    {
        const char* text;
        float low;
        float high;
    };
    // A low digit 0 (or a missing one) counts as 0.5; a missing high digit reads 0.
    const Case cases[] = {{"RND55", 5, 5},  {"RND09", 0.5f, 9}, {"RND25", 2, 5},   {"RND13x", 1, 3},
                          {"RND", 0.5f, 0}, {"RND2", 2, 0},     {"RNDx9", 0.5f, 9}};
    for (const Case& c : cases)
    {
        // 255 steps from low towards high, which is never reached.
        float nearHigh = c.low + (c.high - c.low) * 254.0f / 255.0f;
        float smallest = 1e9f;
        float largest = -1e9f;
        // 3000 draws over 255 steps hit each step nearly twelve times on average, so both ends of
        // the range are practically certain to appear.
        for (int i = 0; i < 3000; ++i)
        {
            float value = ParseScriptValue(c.text);
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
        EXPECT_NEAR(smallest, std::min(c.low, nearHigh), 1e-5f) << c.text;
        EXPECT_NEAR(largest, std::max(c.low, nearHigh), 1e-5f) << c.text;
    }
}

TEST(ScriptValues, RandomFormNeverReadsPastTheText)
{
    // Heap copies of exactly their length: a read past the terminator is caught by the sanitizer.
    for (const char* text : {"RND", "RND1"})
    {
        // The terminator is included, so the copy is still a valid string with nothing behind it.
        std::size_t size = std::char_traits<char>::length(text) + 1;
        auto copy = std::make_unique<char[]>(size);
        std::copy(text, text + size, copy.get());
        float value = ParseScriptValue(copy.get());
        EXPECT_GT(value, 0.0f) << text;
        // The high digit is missing and reads as 0, so the range falls from the low value towards
        // 0 without reaching it. That makes 1 the upper bound for RND1 and 0.5 for RND.
        EXPECT_LE(value, text[3] == '1' ? 1.0f : 0.5f) << text;
    }
}

TEST(ScriptCaptions, Table)
{
    // Underscores at the end are cut and the others become spaces. The first character is raised
    // and the rest lowered; in _X the underscore is the first character, so the x turns small. The
    // long name shows that 300 characters pass uncut.
    const std::pair<std::string, std::string> cases[] = {
        {"OLD_KEY", "Old key"},
        {"BLUE_KEY__", "Blue key"},
        {"key", "Key"},
        {"_X", " x"},
        {"", ""},
        {"___", ""},
        {std::string(300, 'A'), "A" + std::string(299, 'a')},
    };
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(MakeScriptCaption(name), caption) << name;
}

TEST(ScriptRecords, HandlerLookups)
{
    ScriptRecord record;
    auto add = [&record](const char* name, int kind, const char* target) {
        ScriptHandler& handler = record.mHandlers.emplace_back();
        handler.mName = name;
        handler.mKind = kind;
        handler.mTarget = target;
    };
    add("SOLVED", 0, "");
    add("CLICK", CLICK, "");
    add("APPLY", APPLY, "DOOR");
    add("APPLY", APPLY, "LOCK");
    EXPECT_EQ(record.FindHandler("SOLVED"), 0);
    // Handler names are compared exactly, with case, unlike script keywords.
    EXPECT_EQ(record.FindHandler("solved"), -1);
    EXPECT_EQ(record.FindHandler("SOLVE"), -1);
    EXPECT_EQ(record.FindHandler(nullptr), -1);
    EXPECT_EQ(record.FindHandlerByKind(CLICK, ""), 1);
    // An empty target accepts the first handler of that kind, even one that names DOOR; a given
    // target has to match exactly.
    EXPECT_EQ(record.FindHandlerByKind(APPLY, ""), 2);
    EXPECT_EQ(record.FindHandlerByKind(APPLY, "LOCK"), 3);
    EXPECT_EQ(record.FindHandlerByKind(APPLY, "lock"), -1);

    SceneObject door(nullptr);
    SceneObject other(nullptr);
    SceneObject third(nullptr);
    // Only handler 3 gets a target object of its own. The object stored in the record's
    // mObjectTarget leads to handler 2 instead, and an object known to neither finds nothing.
    record.mHandlers[3].mTargetObject = &door;
    record.mObjectTarget = &other;
    EXPECT_EQ(record.FindApplyHandler(&door), 3);
    EXPECT_EQ(record.FindApplyHandler(&other), 2);
    EXPECT_EQ(record.FindApplyHandler(&third), -1);
}

TEST(ScriptRecords, InventorySlots)
{
    struct Item
    {
        const char* name;
        int group;
        int used;
        int maxUses;
    };
    struct Case
    {
        std::vector<Item> items;
        int slots;
    };
    // An item counts while its uses lie between 0 and below the maximum. Group 0 takes a slot per
    // item, any other group one slot together. In the first row P takes one, Q and R share one and
    // the used-up S takes none, which makes 2. In the fourth, B and D share a slot although C
    // stands between them.
    const Case cases[] = {
        {{{"P", 0, 0, 1}, {"Q", 3, 0, 1}, {"R", 3, 0, 1}, {"S", 3, 1, 1}}, 2},
        {{{"P", 0, -1, 1}, {"Q", 0, 1, 1}}, 0},
        {{{"P", 0, 0, 1}, {"P", 0, 1, 2}}, 2},
        {{{"A", 2, 1, 1}, {"B", 2, 0, 1}, {"C", 5, 0, 3}, {"D", 2, 0, 1}}, 2},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        Player player(nullptr, nullptr, nullptr);
        for (const Item& item : c.items)
        {
            auto record = std::make_unique<ScriptRecord>();
            record->mName = item.name;
            record->mGroup = item.group;
            record->mUsed = item.used;
            record->mMaxUses = item.maxUses;
            player.mItems.push_back(std::move(record));
        }
        EXPECT_EQ(player.CountInventorySlots(), c.slots);
    }
}

TEST(ScriptRecords, RecordLookups)
{
    Player player(nullptr, nullptr, nullptr);
    // INIT appears twice, differing only in case. The lookup by name ignores case and returns the
    // first, at 0, while the lookup by address below can still tell the third record apart.
    for (const char* name : {"INIT", "KEY", "init"})
    {
        auto record = std::make_unique<ScriptRecord>();
        record->mName = name;
        player.mItems.push_back(std::move(record));
    }
    // A null list stands for the player's own items, the same list that is passed explicitly two
    // lines further on.
    EXPECT_EQ(player.FindRecord("init", nullptr), player.mItems[0].get());
    EXPECT_EQ(player.FindRecordIndex("key", nullptr), 1);
    EXPECT_EQ(player.FindRecordIndex("KEYS", &player.mItems), -1);
    EXPECT_EQ(player.FindRecordIndex(nullptr, nullptr), -1);
    EXPECT_EQ(player.GetRecordIndex(player.mItems[2].get(), nullptr), 2);
    ScriptRecord stranger;
    EXPECT_EQ(player.GetRecordIndex(&stranger, nullptr), -1);
    SceneObject object(nullptr);
    SceneObject other(nullptr);
    player.mItems[1]->mObject = &object;
    EXPECT_EQ(Player::FindRecordByObject(player.mItems, &object), 1);
    EXPECT_EQ(Player::FindRecordByObject(player.mItems, &other), -1);
}

TEST(ScriptRecords, CopyIsDeep)
{
    ScriptRecord record;
    record.mName = "KEY";
    Player::ParseCommand("SHOW=A", record.mSteps);
    record.mHandlers.emplace_back().mName = "CLICK";
    ScriptRecord copy = record;
    // Changes the original after copying. Steps or handlers shared between the two records would
    // show the new text in the copy.
    record.mSteps[0].mArgument = "B";
    record.mHandlers[0].mName = "X";
    EXPECT_EQ(copy.mSteps[0].mArgument, "A");
    EXPECT_EQ(copy.mHandlers[0].mName, "CLICK");
}
