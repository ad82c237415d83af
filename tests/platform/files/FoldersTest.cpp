/*
 * Checks making and removing folders, removing whole trees, the process's current folder and the
 * choice of the user data folder. Folders are made in a temporary folder and looked up again with
 * other case or separators. The current folder and the environment belong to the whole process, so
 * the tests that change them save the old values first and put them back at the end.
 */
#include "Folders.h"

#include "PlatformFiles.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using TeskTest::ReadFileBytes;
using TeskTest::TempDir;

namespace
{

TEST(FoldersTest, MakeAndRemove)
{
    TempDir dir;
    EXPECT_TRUE(Platform::MakeFolder(dir.Path() + "\\New"));
    EXPECT_FALSE(Platform::MakeFolder(dir.Path() + "/new")); // found without case: it exists
    EXPECT_TRUE(Platform::RemoveFolder(dir.Path() + "/NEW"));
    EXPECT_FALSE(Platform::RemoveFolder(dir.Path() + "/New"));
}

TEST(FoldersTest, RemoveTreeRemovesLinksNotTheirTargets)
{
    TempDir dir;
    // This file lies outside the tree but is reachable from it twice, through a link to its folder
    // and a link to itself. Following either one while deleting would lose it.
    std::string target = dir.Write("outside/keep.txt", "safe");
    dir.Write("tree/a/b/file.txt", "x");
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("tree/a/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), dir.File("tree/a/b/filelink").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent", dir.File("tree/dangling").c_str()), 0);
    EXPECT_TRUE(Platform::RemoveTree(dir.File("tree")));
    Platform::FileInfo info;
    EXPECT_FALSE(Platform::GetFileInfo(dir.File("tree"), &info));
    EXPECT_EQ(ReadFileBytes(target), "safe");
    EXPECT_FALSE(Platform::RemoveTree(dir.File("tree")));
}

TEST(FoldersTest, CurrentFolder)
{
    std::string old = Platform::GetCurrentFolder();
    ASSERT_FALSE(old.empty());
    TempDir dir;
    dir.Write("Mixed/x.txt", "x");
    ASSERT_TRUE(Platform::SetCurrentFolder(dir.Path() + "/mixed"));
    EXPECT_EQ(ReadFileBytes("x.txt"), "x");
    // Deeper than any fixed buffer would allow.
    std::string deep = dir.Path();
    for (int i = 0; i < 40; ++i)
    {
        // Each level adds 61 characters, a slash and 60 letters, so 40 levels add 2440. The letter
        // runs from a to z and starts over at the 27th level.
        deep += "/" + std::string(60, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(Platform::MakeFolder(deep));
    }
    ASSERT_TRUE(Platform::SetCurrentFolder(deep));
    EXPECT_EQ(Platform::GetCurrentFolder(), deep);
    ASSERT_TRUE(Platform::SetCurrentFolder(old));
}

TEST(FoldersTest, UserDataFolder)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    std::string xdg = savedXdg != nullptr ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    std::string home = savedHome != nullptr ? savedHome : "";

    setenv("XDG_DATA_HOME", "/custom/data", 1);
    EXPECT_EQ(Platform::GetUserDataFolder(), "/custom/data");
    // A relative value is passed over in favour of HOME, whose trailing slash must not end up
    // doubled in the result.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(Platform::GetUserDataFolder(), "/home/someone/.local/share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Platform::GetUserDataFolder(), "/home/someone/.local/share");

    if (savedXdg != nullptr)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (savedHome != nullptr)
        setenv("HOME", home.c_str(), 1);
}

} // namespace
