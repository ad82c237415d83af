/*
 * Covers the path helpers, which accept both slash and backslash, and the folder operations built
 * on them. The first tests work on text alone; the later ones make real trees, links and
 * permissions inside a TempDir and look at the disk afterwards. Removal gets the closest
 * attention: it must refuse the root folder in any of the tested spellings and must not go through
 * symbolic links. The application data folder is shared state, so its test starts from an empty
 * value and sets it back to empty.
 */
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
    // The base decides the separator: with a drive letter the result uses backslashes. Leading
    // ".." parts each take one folder off the base, so ../b/c on C:\A\B gives C:\A\b\c, while a
    // ".." further inside the path is kept. A path starting with a slash takes just the drive from
    // the base, and one with its own drive ignores the base. When the base is itself "../" there
    // is nothing to take off, so the parts add up.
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
    // Just the last extension goes, and a dot in a folder name, as in a.b/c, does not count as
    // one.
    EXPECT_EQ(ExtractFileName("file.tar.gz", true), "file.tar");
    EXPECT_EQ(ExtractFileName("a.b/c", true), "c");
    EXPECT_EQ(ExtractFileName("dir/", false), "");
    EXPECT_EQ(ExtractFileName("name", false), "name");
    EXPECT_EQ(ExtractFileName("a\\b.x", false), "b.x");
    EXPECT_EQ(ExtractFileDir("a/b/c.txt", false), "a/b");
    // The flag keeps the closing slash; a name without a folder gives empty text either way.
    EXPECT_EQ(ExtractFileDir("a/b/c.txt", true), "a/b/");
    EXPECT_EQ(ExtractFileDir("c.txt", true), "");
    EXPECT_EQ(ExtractFileDir("a\\b/c", false), "a\\b");
}

TEST(PathsTest, TrailingSlashes)
{
    // One slash is taken off, not all of them.
    EXPECT_EQ(StripTrailingSlash("x\\\\"), "x\\");
    EXPECT_EQ(StripTrailingSlash("x"), "x");
    EXPECT_EQ(StripTrailingSlash(""), "");
    EXPECT_EQ(AppendTrailingSlash("x", false), "x/");
    EXPECT_EQ(AppendTrailingSlash("x", true), "x\\");
    // A slash of either kind is enough, so no second one is added. Empty text stays empty, as a
    // lone slash would mean the root folder.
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
    // The tree is already gone, and removing a missing folder counts as failure.
    EXPECT_FALSE(RemoveDirectoryTree(root));
    EXPECT_FALSE(RemoveDirectoryTree("x"));
}

// Every spelling of the root folder is refused before anything is touched: with a working
// folder of "/", a removal that went ahead would take relative paths with it.
TEST(PathsTest, RemoveDirectoryTreeRefusesTheRootFolder)
{
    TempDir dir;
    const std::string up = dir.Path();
    std::string toRoot = up;
    // Adds one "/.." for each slash in the path, so /tmp/abc becomes /tmp/abc/../.. and ends at
    // the root.
    for (char c : up)
        if (c == '/')
            toRoot += "/..";
    for (const std::string& path : {std::string("/"), std::string("//"), std::string("/."),
                                    std::string("/.."), std::string("\\"), std::string("/./"), toRoot})
    {
        EXPECT_FALSE(RemoveDirectoryTree(path)) << path;
        EXPECT_FALSE(Platform::RemoveTree(path)) << path;
    }
    EXPECT_TRUE(Platform::IsRootFolder(toRoot));
    // The same folder without the added parts must not be taken for the root.
    EXPECT_FALSE(Platform::IsRootFolder(up));
    EXPECT_TRUE(FileExists(up));
}

TEST(PathsTest, RemoveDirectoryTreeNeverFollowsSymbolicLinks)
{
    TempDir dir;
    std::string target = dir.Write("keep/precious.txt", "keep me");
    dir.Write("tree/file.txt", "x");
    // One link to a folder and one to a file, both leading out of the tree that is about to be
    // removed.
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
    // lstat looks at the link itself; stat would follow it and say nothing about whether the link
    // is gone.
    EXPECT_NE(lstat(dir.File("alias").c_str(), &st), 0);
}

TEST(PathsTest, FileExistsAndWriteTime)
{
    TempDir dir;
    std::string path = dir.Write("Timed.txt", "t");
    // Sets access and write time to 10 seconds after the start of 1970, the number expected below.
    // A missing file gives 0.
    struct timespec times[2] = {{10, 0}, {10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_TRUE(FileExists(path));
    // Letter case is ignored and a star pattern counts as existing when something matches it.
    EXPECT_TRUE(FileExists(dir.Path() + "\\timed.TXT"));
    EXPECT_TRUE(FileExists(dir.Path() + "/*.txt"));
    EXPECT_FALSE(FileExists(dir.Path() + "/none.txt"));
    EXPECT_EQ(GetFileWriteTime(path), 10);
    EXPECT_EQ(GetFileWriteTime(dir.Path() + "/none.txt"), 0);
}

TEST(PathsTest, AppDataFolder)
{
    EXPECT_EQ(GetAppDataFolder(), "");
    SetAppDataFolder("/home/user/.local/share/Game");
    // A backslash is added unless the folder already ends in a slash; empty text gets none.
    EXPECT_EQ(GetAppDataFolder(), "/home/user/.local/share/Game\\");
    SetAppDataFolder("/x/");
    EXPECT_EQ(GetAppDataFolder(), "/x/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
}

// Files gain read and write for all, folders also search; execute bits already set stay.
TEST(PathsTest, GrantEveryoneFullAccessWidensTheWholeTree)
{
    TempDir dir;
    const std::string file = dir.Write("open/f.txt", "x");
    const std::string script = dir.Write("open/sub/run.sh", "y");
    const std::string sub = dir.File("open/sub");
    // Starts from owner-only modes, set explicitly so that the process's umask has no say in the
    // result.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    ASSERT_EQ(chmod(sub.c_str(), 0700), 0);
    const std::string outside = dir.Write("outside.txt", "z");
    ASSERT_EQ(chmod(outside.c_str(), 0600), 0);
    ASSERT_EQ(symlink(outside.c_str(), dir.File("open/link").c_str()), 0);

    EXPECT_TRUE(GrantEveryoneFullAccess(dir.File("open")));
    // Gives the permission bits, or -1 when the path cannot be read, which matches none of the
    // expected modes.
    const auto mode = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(dir.File("open")) & 0777, 0777);
    EXPECT_EQ(mode(sub), 0777);
    EXPECT_EQ(mode(file), 0666);
    // Read and write are added to what was there: 0700 with 0666 gives 0766, so the owner's
    // execute bit stays and nobody else gains one.
    EXPECT_EQ(mode(script), 0766);
    // Reached just through the link in the tree, so its mode must not change.
    EXPECT_EQ(mode(outside), 0600);

    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_TRUE(GrantEveryoneFullAccess(file));
    EXPECT_EQ(mode(file), 0666);
    EXPECT_FALSE(GrantEveryoneFullAccess(dir.File("missing")));
}

} // namespace
