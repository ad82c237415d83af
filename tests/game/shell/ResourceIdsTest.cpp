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
    EXPECT_EQ(GetIdByStringId("image_leaf"), RESOURCE_ID_MAX);
    EXPECT_EQ(GetIdByStringId(""), RESOURCE_ID_MAX);
    EXPECT_EQ(GetIdByStringId(nullptr), RESOURCE_ID_MAX);
    EXPECT_STREQ(GetStringIdById(RESOURCE_ID_MAX), "");
    EXPECT_STREQ(GetStringIdById(-1), "");
}

} // namespace
} // namespace Tesk
