/*
 * Tests path mapping, listing, opening, whole reads, time conversion, safe replacement and memory
 * mapping, mostly on real files in a temporary folder. The writer tests go through Open, Write,
 * then Publish or Commit, and look at the target and the folder's entries between or after these
 * steps, where a leftover temporary file would show. The last two tests each build a folder with a
 * pipe, a device link and a link to a regular file, to check what readers and writer refuse. The
 * current folder, a size limit and a signal handler are process-wide, so tests put them back.
 */
#include "PlatformFiles.h"

#include "FolderSearch.h"
#include "Folders.h"
#include "TempDir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using TeskTest::ReadFileBytes;
using TeskTest::TempDir;

namespace
{

TEST(MapPathTest, BackslashesAndCaseFallbackPerComponent)
{
    TempDir dir;
    dir.Write("Data/Images/Title.PNG", "png");
    const std::string base = dir.Path();
    EXPECT_EQ(Platform::MapPath(base + "\\Data\\Images\\Title.PNG"), base + "/Data/Images/Title.PNG");
    // Each component is matched on its own and comes back spelled as it is on disk: data becomes
    // Data, IMAGES becomes Images.
    EXPECT_EQ(Platform::MapPath(base + "\\data\\IMAGES\\title.png"), base + "/Data/Images/Title.PNG");
    // A name found nowhere keeps the rest as given, so new files land in the existing folder.
    EXPECT_EQ(Platform::MapPath(base + "/DATA/new/File.txt"), base + "/Data/new/File.txt");
    EXPECT_EQ(Platform::MapPath(""), "");
}

TEST(MapPathTest, ExactNameWinsOverOtherCases)
{
    TempDir dir;
    // The two folders differ in case alone, so this needs a case-sensitive file system; elsewhere
    // the second write would replace the first.
    dir.Write("a/x.txt", "lower");
    dir.Write("A/x.txt", "upper");
    EXPECT_EQ(ReadFileBytes(Platform::MapPath(dir.Path() + "/A/x.txt")), "upper");
    EXPECT_EQ(ReadFileBytes(Platform::MapPath(dir.Path() + "/a/x.txt")), "lower");
}

TEST(FolderEntryNamesTest, ListsAFolderNamedInAnyCaseAndNothingForWhatIsNoFolder)
{
    TempDir dir;
    dir.Write("Data/Pics/One.PNG", "1");
    dir.Write("Data/Pics/two.tga", "2");
    dir.Write("Data/Pics/Sub/three.jpg", "3");
    // The list holds the folder's own entries, Sub but not the three.jpg inside it, and leaves out
    // "." and "..", which FolderSearch does report.
    std::vector<std::string> names = Platform::FolderEntryNames(dir.Path() + "\\data\\PICS\\");
    // Sorted first so that the check does not depend on the order of the listing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"One.PNG", "Sub", "two.tga"}));
    EXPECT_TRUE(Platform::FolderEntryNames(dir.Path() + "/Data/Missing/").empty());
    EXPECT_TRUE(Platform::FolderEntryNames(dir.Path() + "/Data/Pics/One.PNG").empty());

    const std::string oldFolder = Platform::GetCurrentFolder();
    ASSERT_TRUE(Platform::SetCurrentFolder(dir.Path() + "/Data/Pics/Sub"));
    // An empty name stands for the current folder. The result is kept and the old folder restored
    // before it is checked.
    const std::vector<std::string> here = Platform::FolderEntryNames("");
    ASSERT_TRUE(Platform::SetCurrentFolder(oldFolder));
    EXPECT_EQ(here, std::vector<std::string>{"three.jpg"});
}

TEST(PlatformFilesTest, OpenReadAndInfo)
{
    TempDir dir;
    dir.Write("Some File.bin", std::string(1234, 'z'));
    FILE* file = Platform::OpenFile(dir.Path() + "\\some file.BIN", "rb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    Platform::FileInfo info;
    ASSERT_TRUE(Platform::GetFileInfo(dir.Path() + "/some file.bin", &info));
    EXPECT_EQ(info.size, 1234u);
    EXPECT_FALSE(info.isDirectory);
    EXPECT_GT(UnixFromFileTime(info.lastWriteTime), 1500000000);
    ASSERT_TRUE(Platform::GetFileInfo(dir.Path(), &info));
    EXPECT_TRUE(info.isDirectory);
    EXPECT_FALSE(Platform::GetFileInfo(dir.Path() + "/missing", &info));
    std::string bytes;
    EXPECT_TRUE(Platform::ReadWholeFile(dir.Path() + "/Some File.bin", &bytes, 4096));
    EXPECT_EQ(bytes, std::string(1234, 'z'));
    EXPECT_FALSE(Platform::ReadWholeFile(dir.Path() + "/missing", &bytes, 4096));
}

TEST(FileTimeTest, Conversions)
{
    FILETIME epoch = FileTimeFromUnix(0);
    // FILETIME counts 100-nanosecond ticks from the start of 1601, so Unix second 0 is 11644473600
    // seconds times 10000000 ticks.
    EXPECT_EQ(FileTimeTicks(epoch), 116444736000000000ull);
    EXPECT_EQ(UnixFromFileTime(FileTimeFromUnix(10)), 10);
    // The fraction is cut off, not rounded: 10 seconds and 999999999 nanoseconds come back as 10.
    EXPECT_EQ(UnixFromFileTime(FileTimeFromUnix(10, 999999999)), 10);
    // Beyond 2147483647, the largest signed 32-bit value, so a conversion that narrows the seconds
    // would fail here.
    FILETIME late = FileTimeFromUnix(4000000000LL);
    EXPECT_EQ(UnixFromFileTime(late), 4000000000LL);
}

// Lists a folder through FolderSearch, dot entries included, so that the writer tests can compare
// its complete contents and notice stray files.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    for (bool more = search.First(folder + "/*", &data); more; more = search.Next(&data))
        names.push_back(data.cFileName);
    return names;
}

TEST(SafeFileWriterTest, CommitReplacesTheTargetAndLeavesNoTemporaryFile)
{
    TempDir dir;
    std::string target = dir.Write("settings.dat", "old");
    Platform::SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    EXPECT_TRUE(writer.Write("new "));
    // Written bytes stay out of the target until Commit, so a reader still sees the old contents
    // here.
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_TRUE(writer.Write(std::string("contents")));
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFileBytes(target), "new contents");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{".", "..", "settings.dat"}));
}

TEST(SafeFileWriterTest, DiscardKeepsTheOldFile)
{
    TempDir dir;
    std::string target = dir.Write("profile.dat", "keep");
    {
        // The inner block destroys the writer without a Commit, which must drop the half-written
        // data and its temporary file before the checks below.
        Platform::SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        writer.Write("half written");
    }
    EXPECT_EQ(ReadFileBytes(target), "keep");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{".", "..", "profile.dat"}));
}

TEST(SafeFileWriterTest, FailedWritesAreReportedAndKeepTheOldFile)
{
    // After a failed Open the writer can still be called; Write and Commit just report failure.
    Platform::SafeFileWriter nowhere;
    EXPECT_FALSE(nowhere.Open("/nonexistent-folder/x/file.txt"));
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit());

    // A file size limit makes the device refuse the bytes, as a full disk would.
    TempDir dir;
    std::string target = dir.Write("big.dat", "old");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Lowering just the soft limit leaves the hard one alone, so the process may raise it again
    // afterwards.
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Platform::SafeFileWriter writer;
    // Results are kept in variables and checked after the limit and handler are restored. An
    // ASSERT returning from here would leave the 4096-byte limit on every later test.
    bool opened = writer.Open(target);
    // Two chunks make 200000 bytes, far over the 4096 allowed.
    std::string chunk(100000, 'z');
    bool wrote = opened && writer.Write(chunk) && writer.Write(chunk);
    bool committed = opened && writer.Commit();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote && committed);
    // Write may accept bytes that are still buffered, so the failure may show up as late as
    // Commit, which must then leave the target alone.
    EXPECT_FALSE(committed);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{".", "..", "big.dat"}));
}

TEST(SafeFileWriterTest, PublishPutsARunningFileInPlace)
{
    TempDir dir;
    std::string target = dir.File("trace.txt");
    Platform::SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    writer.Write("one\n");
    EXPECT_TRUE(ReadFileBytes(target).empty());
    // Publish shows what has been written so far under the target's name and keeps the writer
    // open. The second Publish therefore yields both lines, and the final Commit changes nothing
    // more.
    EXPECT_TRUE(writer.Publish());
    EXPECT_EQ(ReadFileBytes(target), "one\n");
    writer.Write("two\n");
    EXPECT_TRUE(writer.Publish());
    EXPECT_EQ(ReadFileBytes(target), "one\ntwo\n");
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFileBytes(target), "one\ntwo\n");
}

TEST(SafeFileWriterTest, WriteWholeFileAndRename)
{
    TempDir dir;
    ASSERT_TRUE(Platform::WriteWholeFile(dir.File("a.txt"), "alpha"));
    // The source is found without regard to case, so A.TXT moves a.txt, and deleting a.txt
    // afterwards finds nothing.
    EXPECT_TRUE(Platform::RenameFile(dir.File("A.TXT"), dir.File("b.txt")));
    EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), "alpha");
    EXPECT_FALSE(Platform::DeleteFile(dir.File("a.txt")));
}

TEST(MappedFileTest, MapsWholeFilesOnly)
{
    TempDir dir;
    std::string path = dir.Write("data.bin", "mapped bytes");
    Platform::MappedFile view;
    ASSERT_TRUE(view.Open(path));
    // The length is passed because mapped bytes have no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), view.Size()), "mapped bytes");
    // The view outlives the file's name.
    ASSERT_TRUE(Platform::DeleteFile(path));
    EXPECT_EQ(view.Data()[0], 'm');
    view.Close();
    EXPECT_EQ(view.Data(), nullptr);
    // An empty file is refused just like a folder or a missing one, so a caller that accepts empty
    // files can't take a failed Open to mean the file is absent.
    EXPECT_FALSE(view.Open(dir.Write("empty.bin", "")));
    EXPECT_FALSE(view.Open(dir.Path()));
    EXPECT_FALSE(view.Open(dir.File("missing.bin")));
}

} // namespace

namespace
{

// A folder holding one of each kind of entry a hostile user folder may hold.
struct SpecialFiles
{
    // Must stay the first member: members are initialised in declaration order, and the ones below
    // call it.
    TempDir dir;
    std::string regular = dir.Write("regular.bin", std::string(100, 'r'));
    // This and the two below are just paths; the constructor makes the entries.
    std::string fifo = dir.File("fifo");
    std::string zeroLink = dir.File("zero");
    std::string regularLink = dir.File("link");

    SpecialFiles()
    {
        // EXPECT is used because ASSERT returns from the function, which does not compile in a
        // constructor.
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_EQ(symlink("/dev/zero", zeroLink.c_str()), 0);
        // A relative target is resolved from the link's own folder, so it reaches the regular.bin
        // next to it.
        EXPECT_EQ(symlink("regular.bin", regularLink.c_str()), 0);
    }
};

} // namespace

TEST(ReadWholeFileTest, RegularFilesWithinTheBoundOnly)
{
    // A pipe would be waited on for ever and /dev/zero read until memory runs out.
    SpecialFiles files;
    struct Case
    {
        std::string path;
        // Largest size accepted, itself included: the 100-byte file is read with 100 and refused
        // with 99.
        uint64_t bound;
        bool read;
    };
    const Case cases[] = {
        {files.regular, 100, true},   {files.regular, 99, false},       {files.regularLink, 100, true},
        {files.fifo, 1 << 20, false}, {files.zeroLink, 1 << 20, false}, {files.dir.Path(), 1 << 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Old contents show that a refused read empties the output rather than leaving it as it
        // was.
        std::string bytes = "stale";
        EXPECT_EQ(Platform::ReadWholeFile(c.path, &bytes, c.bound), c.read);
        EXPECT_EQ(bytes, c.read ? std::string(100, 'r') : std::string());
        // OpenFile takes no bound, so the row with 99 still opens. That is why the expectation
        // goes by path and not by c.read; the mapping below works the same way.
        FILE* file = Platform::OpenFile(c.path, "rb");
        EXPECT_EQ(file != nullptr,
                  c.path != files.fifo && c.path != files.zeroLink && c.path != files.dir.Path());
        if (file != nullptr)
            fclose(file);
        Platform::MappedFile view;
        EXPECT_EQ(view.Open(c.path), c.path == files.regular || c.path == files.regularLink);
    }
}

TEST(SafeFileWriterTest, WritesThroughLinksAndRefusesWhatIsNoRegularFile)
{
    SpecialFiles files;
    const std::string chain = files.dir.File("chain");
    // Two links in a row, chain to link to regular.bin, so resolving one step would not be enough.
    ASSERT_EQ(symlink(files.regularLink.c_str(), chain.c_str()), 0);
    const std::string dangling = files.dir.File("dangling");
    ASSERT_EQ(symlink("sub/new.bin", dangling.c_str()), 0);
    const std::string nullLink = files.dir.File("null");
    ASSERT_EQ(symlink("/dev/null", nullLink.c_str()), 0);
    // Makes the folder sub, so that new.bin is the one part missing from the dangling link's
    // target.
    files.dir.Write("sub/keep", "");

    // The link stays and its final target gets the bytes; a link to a new name makes the file.
    EXPECT_TRUE(Platform::WriteWholeFile(chain, "through"));
    EXPECT_EQ(ReadFileBytes(files.regular), "through");
    struct stat st;
    // lstat describes the link itself, where stat would follow it and hide that it had been
    // replaced by a file.
    ASSERT_EQ(lstat(chain.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(files.regularLink.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(Platform::WriteWholeFile(dangling, "made"));
    EXPECT_EQ(ReadFileBytes(files.dir.File("sub/new.bin")), "made");
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A pipe, a device (directly or through a link) or a folder is neither replaced nor written.
    for (const std::string& path : {files.fifo, files.zeroLink, nullLink, files.dir.File("sub")})
    {
        SCOPED_TRACE(path);
        Platform::SafeFileWriter writer;
        EXPECT_FALSE(writer.Open(path));
        // Commit must fail too, as there is nothing opened to put in place.
        EXPECT_FALSE(writer.Commit());
    }
    ASSERT_EQ(lstat(files.fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(nullLink.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The write through the dangling link ended in this folder, so a temporary file left beside
    // new.bin would appear in the list.
    std::vector<std::string> left = FolderEntries(files.dir.Path() + "/sub");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".", "..", "keep", "new.bin"}));
}
