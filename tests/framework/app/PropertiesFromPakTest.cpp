// A properties document stored only inside a registered archive reads as the same document on disk.
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "PakFormat.h"
#include "PakInterface.h"
#include "TempDir.h"

namespace
{

TEST(PropertiesFromPak, ADocumentInsideAnArchiveLoadsLikeOneOnDisk)
{
    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    const std::string source = dir.Write("src.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<variables>\r\n"
                                                    "  <string name=\"TITLE\" val=\"Packed Title\"/>\r\n"
                                                    "  <Integer id=\"Lives\">0x10</Integer>\r\n"
                                                    "</variables>\r\n");
    std::string error;
    ASSERT_TRUE(
        Tesk::WritePakArchive(dir.File("props.pak"), {{"packed\\properties\\game.xml", source, {}}}, &error))
        << error;
    ASSERT_TRUE(Tesk::gPakInterface->AddArchive(dir.File("props.pak")));

    Tesk::TeskAppBase packed;
    ASSERT_TRUE(packed.LoadProperties("PACKED/Properties/game.xml", true, false));
    Tesk::TeskAppBase disk;
    ASSERT_TRUE(disk.LoadProperties(source, true, false));
    EXPECT_EQ(packed.GetString("TITLE"), "Packed Title");
    EXPECT_EQ(packed.GetInteger("Lives"), 16);
    EXPECT_EQ(packed.GetString("TITLE"), disk.GetString("TITLE"));
    EXPECT_EQ(packed.GetInteger("Lives"), disk.GetInteger("Lives"));
    EXPECT_TRUE(backend.windows.MessageBoxes().empty());

    // A name the archive does not hold is a missing file, not an empty document.
    EXPECT_FALSE(packed.LoadProperties("packed/properties/other.xml", true, false));
    ASSERT_EQ(backend.windows.MessageBoxes().size(), 1u);
}

} // namespace
