#include "Paths.h"

#include "Folders.h"
#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tesk;
using TeskTest::TempDir;

namespace
{

TEST(PathsTest, ResolvePath)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"images/a.png", "C:\\Game", "C:\\Game\\images\\a.png"},
        {"../b/c", "C:\\A\\B", "C:\\A\\b\\c"},
        {"./x/../y", "/base", "/base/x/../y"},
        {"/abs/x", "C:\\dir", "C:\\abs\\x"},
        {"../../x", "C:\\A", "C:x"},
        {"D:\\x", "/anything", "D:\\x"},
        {"x", "", "x"},
        {"x", "C:", "C:x"},
        {"../../y", "../", "../../../y"},
        {"a/b", "/base/", "/base/a/b"},
    };
    for (const auto& [path, base, expected] : cases)
        EXPECT_EQ(ResolvePath(path, base), expected) << path << " on " << base;
}

TEST(PathsTest, MakeAbsolutePathUsesTheWorkingFolder)
{
    std::string cwd = GetWorkingDirectory();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(MakeAbsolutePath("sub/file.txt"), cwd + "/sub/file.txt");
}

TEST(PathsTest, ExtractFileNameAndDir)
{
    EXPECT_EQ(ExtractFileName("a/b/c.txt", false), "c.txt");
    EXPECT_EQ(ExtractFileName("a/b/c.txt", true), "c");
    EXPECT_EQ(ExtractFileName("file.tar.gz", true), "file.tar");
    EXPECT_EQ(ExtractFileName("a.b/c", true), "c");
    EXPECT_EQ(ExtractFileName("dir/", false), "");
    EXPECT_EQ(ExtractFileName("name", false), "name");
    EXPECT_EQ(ExtractFileName("a\\b.x", false), "b.x");
    EXPECT_EQ(ExtractFileDir("a/b/c.txt", false), "a/b");
    EXPECT_EQ(ExtractFileDir("a/b/c.txt", true), "a/b/");
    EXPECT_EQ(ExtractFileDir("c.txt", true), "");
    EXPECT_EQ(ExtractFileDir("a\\b/c", false), "a\\b");
}

TEST(PathsTest, TrailingSlashes)
{
    EXPECT_EQ(StripTrailingSlash("x\\\\"), "x\\");
    EXPECT_EQ(StripTrailingSlash("x"), "x");
    EXPECT_EQ(StripTrailingSlash(""), "");
    EXPECT_EQ(AppendTrailingSlash("x", false), "x/");
    EXPECT_EQ(AppendTrailingSlash("x", true), "x\\");
    EXPECT_EQ(AppendTrailingSlash("x\\", false), "x\\");
    EXPECT_EQ(AppendTrailingSlash("", true), "");
}

TEST(PathsTest, MakeAndRemoveTrees)
{
    TempDir dir;
    std::string root = dir.Path() + "\\tree";
    MakeDirectories(root + "\\a\\b/c");
    MakeDirectories(root + "\\a\\b/c"); // existing folders are fine
    EXPECT_TRUE(FileExists(root + "/a/b/c"));
    dir.Write("tree/a/file.txt", "x");
    dir.Write("tree/a/b/c/deep.txt", "y");
    EXPECT_TRUE(RemoveDirectoryTree(root));
    EXPECT_FALSE(FileExists(root));
    EXPECT_FALSE(RemoveDirectoryTree(root));
    EXPECT_FALSE(RemoveDirectoryTree("/"));
    EXPECT_FALSE(RemoveDirectoryTree("x"));
}

TEST(PathsTest, RemoveDirectoryTreeNeverFollowsSymbolicLinks)
{
    TempDir dir;
    std::string target = dir.Write("keep/precious.txt", "keep me");
    dir.Write("tree/file.txt", "x");
    ASSERT_EQ(symlink(dir.File("keep").c_str(), dir.File("tree/link").c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), dir.File("tree/filelink").c_str()), 0);
    EXPECT_TRUE(RemoveDirectoryTree(dir.File("tree")));
    EXPECT_FALSE(FileExists(dir.File("tree")));
    EXPECT_EQ(TeskTest::ReadFileBytes(target), "keep me");

    // A link given as the folder itself is removed, not what it points to.
    ASSERT_EQ(symlink(dir.File("keep").c_str(), dir.File("alias").c_str()), 0);
    EXPECT_TRUE(RemoveDirectoryTree(dir.File("alias")));
    EXPECT_EQ(TeskTest::ReadFileBytes(target), "keep me");
    struct stat st;
    EXPECT_NE(lstat(dir.File("alias").c_str(), &st), 0);
}

TEST(PathsTest, FileExistsAndWriteTime)
{
    TempDir dir;
    std::string path = dir.Write("Timed.txt", "t");
    struct timespec times[2] = {{10, 0}, {10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(FileExists(dir.Path() + "\\timed.TXT"));
    EXPECT_TRUE(FileExists(dir.Path() + "/*.txt"));
    EXPECT_FALSE(FileExists(dir.Path() + "/none.txt"));
    EXPECT_EQ(GetFileWriteTime(path), 10);
    EXPECT_EQ(GetFileWriteTime(dir.Path() + "/none.txt"), 0);
}

TEST(PathsTest, AppDataFolderAndAccess)
{
    EXPECT_EQ(GetAppDataFolder(), "");
    SetAppDataFolder("/home/user/.local/share/Game");
    EXPECT_EQ(GetAppDataFolder(), "/home/user/.local/share/Game\\");
    SetAppDataFolder("/x/");
    EXPECT_EQ(GetAppDataFolder(), "/x/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");

    TempDir dir;
    std::string path = dir.Write("f.txt", "x");
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_FALSE(GrantEveryoneFullAccess(path));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_mode, after.st_mode);
}

} // namespace
