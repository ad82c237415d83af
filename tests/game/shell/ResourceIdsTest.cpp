/*
 * Checks the lookups between resource ids, names and sounds in both directions; RESOURCE_ID_MAX is
 * both the loop bound and the answer for a name or sound that is not found.
 */
#include "ResourceIds.h"

#include <gtest/gtest.h>

namespace Tesk
{
namespace
{

TEST(ResourceIds, NamesAndIdsRoundTrip)
{
    for (int id = 0; id < RESOURCE_ID_MAX; ++id)
        EXPECT_EQ(GetIdByStringId(GetStringIdById(id)), id) << id;
    EXPECT_EQ(GetIdByStringId("IMAGE_LEAF"), 9);
    EXPECT_STREQ(GetStringIdById(FONT_CORVANE_ID), "FONT_CORVANE");
}

TEST(ResourceIds, UnknownsGiveTheCountOrEmpty)
{
    // Names match by exact case: "IMAGE_LEAF" gives 9, its lower-case form gives nothing.
    EXPECT_EQ(GetIdByStringId("image_leaf"), RESOURCE_ID_MAX);
    EXPECT_EQ(GetIdByStringId(""), RESOURCE_ID_MAX);
    EXPECT_EQ(GetIdByStringId(nullptr), RESOURCE_ID_MAX);
    EXPECT_STREQ(GetStringIdById(RESOURCE_ID_MAX), "");
    EXPECT_STREQ(GetStringIdById(-1), "");
}

TEST(ResourceIds, TheTableHoldsNoSound)
{
    // Runs one past both ends of the table, so -1 and RESOURCE_ID_MAX are covered too.
    for (int id = -1; id <= RESOURCE_ID_MAX; ++id)
    {
        EXPECT_EQ(GetSoundById(id), -1) << id;
        EXPECT_EQ(GetSoundRefById(id), nullptr) << id;
    }
    // Sound ids are small numbers that never match an image or font id's global.
    for (int sound : {-1, 0, 1, 255})
        EXPECT_EQ(GetIdBySound(sound), RESOURCE_ID_MAX) << sound;
}

} // namespace
} // namespace Tesk
