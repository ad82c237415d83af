/*
 * Checks that counts replace "%d" in order and "%%" becomes one percent sign, while other text
 * stays as it is, including a "%d" left over when the counts run out.
 */
#include "CountFormat.h"

#include <gtest/gtest.h>

namespace
{

TEST(CountFormatTest, OnlyCountsAndPercentSignsAreTaken)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Played %d h %d min", "Played 2 h 5 min"}, Case{"100%% done %d", "100% done 2"},
          Case{"%s and %n stay, %x too", "%s and %n stay, %x too"}, Case{"%d %d %d", "2 5 %d"},
          Case{"ends in %", "ends in %"}, Case{"%%d", "%d"}})
        EXPECT_EQ(Tesk::FormatCounts(c.format, {2, 5}), c.expected) << c.format;
    EXPECT_EQ(Tesk::FormatCounts("%d of %d", {-3, 1000000}), "-3 of 1000000");
}

} // namespace
