/*
 * Checks the text side of the diary: how stored page markers expand into layout markup, how the
 * suspect counts are filled in, and which picture names are accepted. Expansion reaches the game
 * only through two callbacks, one asking whether a flag is set and one fetching a text, so a set
 * and a map can replace it here.
 */
#include "DiaryMarkup.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace Tesk;

namespace
{

// The flags are the ones set in the game when the page is expanded, and the title names the row in
// a failure.
struct MarkupCase
{
    const char* title;
    std::string page;
    std::set<std::string> flags;
    std::string expected;
};

// Suspect 3 has four bullet texts (1, 2, 5 and 7); the others are missing.
const std::map<std::string, std::string> kTexts = {
    {"PERSON0_DESC", "Known %d of %d"}, {"PERSON0_DESC_NOCLUES", "Nothing known yet"},
    {"PERSON3_BULLET1", "Limps"},       {"PERSON3_BULLET2", "Smokes"},
    {"PERSON3_BULLET5", "Left-handed"}, {"PERSON3_BULLET7", "Owns a boat"},
};

std::string Expand(const MarkupCase& c)
{
    return ExpandDiaryPage(
        c.page, [&](const std::string& flag) { return c.flags.count(flag) != 0; },
        [](const std::string& id) {
            auto found = kTexts.find(id);
            return found != kTexts.end() ? found->second : std::string();
        });
}

} // namespace

TEST(DiaryMarkup, PagesExpandByTheirMarkers)
{
    // On a right page the total counts the bullets that have a text and the first number those
    // whose flag is also set. BULLET9 has a flag but no text, so it counts in neither. Without the
    // PERSON3 flag a known bullet is ignored and the no-clues heading is used.
    const MarkupCase cases[] = {
        {"clue page", "#CLUE_knife", {}, "[h1][text=CLUE][text=knife][h0][br][img=knife][text=knife_desc]"},
        {"clue marker case counts", "#clue_knife", {}, "#clue_knife"},
        {"right page, 2 of 4 bullets known",
         "#SUSPECT_RIGHT_3",
         {"PERSON3", "PERSON3_BULLET5", "PERSON3_BULLET2", "PERSON3_BULLET9"},
         "[h1]Known 2 of 4[h0][br][text=PERSON3_BULLET2][br][text=PERSON3_BULLET5]"},
        {"right page before the suspect is known",
         "#SUSPECT_RIGHT_3",
         {"PERSON3_BULLET1"},
         "[h1]Nothing known yet[h0]"},
        {"right page with nothing found", "#SUSPECT_RIGHT_3", {"PERSON3"}, "[h1]Known 0 of 4[h0]"},
        {"left page", "#SUSPECT_LEFT_4", {}, "[h1][text=PERSON4][h0][br][img=person4][text=PERSON4_DESC]"},
        {"right marker without a digit", "#SUSPECT_RIGHT_", {"PERSON3"}, ""},
        {"left marker with a letter", "#SUSPECT_LEFT_x", {}, ""},
        {"story page", "[img=harbour][text=harbour]", {}, "[img=harbour][text=harbour]"},
        {"blank page", "", {}, ""},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(Expand(c), c.expected) << c.title;
}

TEST(DiaryMarkup, SuspectCountsFillOnlyTheFirstTwoPlaceholders)
{
    EXPECT_EQ(FillSuspectCounts("%d/%d", 2, 4), "2/4");
    // Only %d is replaced, first by the known count and then by the total. Other percent signs,
    // even %% and %n, pass through unchanged, as does a third %d.
    EXPECT_EQ(FillSuspectCounts("%s %d%% %n %d %d", 1, 9), "%s 1%% %n 9 %d");
    EXPECT_EQ(FillSuspectCounts("no counts", 1, 2), "no counts");
    EXPECT_EQ(FillSuspectCounts("ends in %", 1, 2), "ends in %");
}

TEST(DiaryMarkup, PictureNamesArePlainNamesOnly)
{
    // A folder below the start is fine, but an empty name, "..", a leading slash or backslash and
    // a drive colon are refused. A single dot inside a name is allowed.
    const std::pair<const char*, bool> cases[] = {
        {"person1", true}, {"clues/knife", true}, {"a.b", true},  {"", false},    {"../x", false},
        {"a/../b", false}, {"/etc/x", false},     {"\\x", false}, {"C:x", false}, {"x..", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(IsPlainPictureName(name), plain) << name;
}
