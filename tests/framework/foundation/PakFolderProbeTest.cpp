/*
 * Compares the answers of a folder probe with what really happens when the same path is opened. A
 * negative answer has to be certain, because it rules a path out; a positive one only means that
 * the path could not be ruled out. Archive contents and disk folders both count, and both ignore
 * case.
 */
#include "PakFolderProbe.h"

#include "PakFile.h"
#include "PakTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace Tesk;
using TeskTest::TempDir;

namespace
{

// The real open is the measure for the probe; the handle is closed at once since only success
// matters.
bool Opens(const std::string& path)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), "rb");
    if (handle == nullptr)
        return false;
    PakFileClose(handle);
    return true;
}

TEST(PakFolderProbeTest, RulesOutExactlyThePathsThatNeitherAnArchiveNorTheDiskCanOpen)
{
    TempDir dir;
    dir.Write("Pics/Title.PNG", "png");
    dir.Write("Pics/_title.tga", "tga");
    dir.Write("Pics/Sub/inner.jpg", "jpg");
    // A name of its own, since the process's interface keeps every archive it was given.
    const std::string archive =
        TeskTest::MakeArchive(dir, "probe.pak", {{"pakfolderprobetest\\pics\\stored.gif", "gif"}});
    ASSERT_TRUE(gPakInterface->AddArchive(archive));

    const std::string base = dir.Path();
    struct Case
    {
        std::string path;
        bool there;
    };
    const Case cases[] = {
        {base + "/Pics/Title.PNG", true},
        {base + "/pics/title.png", true},
        {base + "\\PICS\\_TITLE.TGA", true},
        {base + "/Pics/title.jpg", false},
        {base + "/Pics/Title.PNG_", false},
        {base + "/Pics/inner.jpg", false},
        {base + "/Pics/sub/INNER.jpg", true},
        {base + "/Missing/title.png", false},
        {"PakFolderProbeTest/Pics/Stored.GIF", true},
        {"pakfolderprobetest\\pics\\stored.png", false},
    };
    // One probe asked in turn about several folders, as a load with masks elsewhere would.
    PakFolderProbe probe;
    for (const Case& c : cases)
    {
        // The first check makes sure the table itself is right, so a failure of the second one
        // points at the probe. The names include one too long by a character and one that exists
        // only in a subfolder.
        EXPECT_EQ(Opens(c.path), c.there) << c.path;
        EXPECT_EQ(probe.MayOpen(c.path), c.there) << c.path;
    }
}

TEST(PakFolderProbeTest, AFileAddedAfterALookIsSeenByTheNextProbe)
{
    TempDir dir;
    dir.Write("Pics/one.png", "png");
    const std::string late = dir.Path() + "/Pics/late.png";
    // Each probe here is a temporary, so the second one cannot reuse what the first saw in the
    // folder. The new file also differs in case from the path asked for.
    EXPECT_FALSE(PakFolderProbe().MayOpen(late));
    dir.Write("Pics/LATE.png", "png");
    EXPECT_TRUE(PakFolderProbe().MayOpen(late));
    EXPECT_TRUE(Opens(late));
}

TEST(PakFolderProbeTest, AFolderWithNamesBeyondAsciiRulesOutNothing)
{
    TempDir dir;
    dir.Write("Pics/caf\xc3\xa9.png", "png");
    PakFolderProbe probe;
    // This file does not exist, yet the answer is true: one name beyond ASCII in the folder is
    // enough to make the probe give up ruling anything out there.
    EXPECT_TRUE(probe.MayOpen(dir.Path() + "/Pics/other.png"));
    EXPECT_TRUE(probe.MayOpen(dir.Path() + "/Pics/CAF\xc3\x89.png"));
}

} // namespace
