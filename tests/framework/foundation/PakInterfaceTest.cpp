/*
 * Checks the archive interface from adding an archive, through path lookup, to reading, seeking
 * and searching. AddArchive unscrambles and checks a whole archive, then enters its files into
 * mEntries under normalized names, where a later archive replaces an earlier one's entry. Open
 * turns the requested path into the same kind of key and falls back to the disk when nothing
 * matches or the mode is not a plain read. Most tests build their own small archives in a
 * temporary folder and use a PakInterface of their own instead of the global one.
 */
#include "PakInterface.h"

#include "Folders.h"
#include "PakFormat.h"
#include "PakTestSupport.h"
#include "TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Tesk;
using TeskTest::MakeArchive;
using TeskTest::RawArchive;
using TeskTest::Scramble;
using TeskTest::TempDir;

namespace
{

// Each byte equals its own offset, and the length of 100 gives the seek cases round limits.
std::string HundredBytes()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Gives each test a fresh interface holding one archive of five files. mPak is declared after
// mDir, so it is destroyed before the temporary folder.
class PakArchiveTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on an interface without its archive.
    void SetUp() override
    {
        std::string path = MakeArchive(mDir, "test.pak",
                                       {{"data\\hundred.bin", HundredBytes()},
                                        {"data\\crlf.txt", "A\r\nB"},
                                        {"data\\letters.txt", "abcdef"},
                                        {"images\\foo.png", "PNG"},
                                        {"ten.bin", "0123456789"}});
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(mPak.AddArchive(path));
    }

    PakFileHandle* Open(const char* path, const char* mode = "rb") { return mPak.Open(path, mode); }

    TempDir mDir;
    PakInterface mPak;
};

TEST_F(PakArchiveTest, SeekClampsAndAlwaysGivesZero)
{
    struct Case
    {
        int start, offset, origin, expected;
    };
    // An origin of 2 counts from the end, so -4 gives 100 - 4 = 96. Results outside the file are
    // moved to 0 or 100: 95 + 10 stops at 100 and 10 - 20 at 0. The unknown origin 7 leaves the
    // position at 40 and still reports success.
    const Case cases[] = {{0, 0, 2, 100},   {0, -4, 2, 96}, {50, -5, 0, 0},  {0, 250, 0, 100},
                          {95, 10, 1, 100}, {40, 3, 7, 40}, {10, -20, 1, 0}, {0, 2147483647, 1, 100}};
    for (const Case& c : cases)
    {
        PakFileHandle* handle = Open("data\\hundred.bin");
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(mPak.Seek(handle, c.start, 0), 0);
        EXPECT_EQ(mPak.Seek(handle, c.offset, c.origin), 0);
        EXPECT_EQ(mPak.Tell(handle), c.expected) << c.start << " " << c.offset << " " << c.origin;
        mPak.Close(handle);
    }
}

TEST_F(PakArchiveTest, ReadGivesWholeElementsAndConsumesThePartialOne)
{
    PakFileHandle* handle = Open("ten.bin");
    ASSERT_NE(handle, nullptr);
    char buffer[12] = {};
    // Ten bytes hold two whole elements of 4 and half of a third. The result counts only the whole
    // ones, but all 10 bytes are copied and the position moves to the end, so the position and not
    // the result tells how much was consumed.
    EXPECT_EQ(mPak.Read(buffer, 4, 3, handle), 2);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(mPak.Tell(handle), 10);
    EXPECT_EQ(mPak.AtEnd(handle), 1);
    EXPECT_EQ(mPak.Read(buffer, 1, 5, handle), 0);
    mPak.Close(handle);
}

TEST_F(PakArchiveTest, ReadOfHugeElementCountDoesNotOverflow)
{
    PakFileHandle* handle = Open("ten.bin");
    char buffer[10];
    // The product is 2^32, which becomes 0 in 32 bits and would look like an empty request. Taken
    // at full size, it copies the 10 bytes that exist, just what the buffer holds, and completes
    // no element.
    EXPECT_EQ(mPak.Read(buffer, 0x10000, 0x10000, handle), 0);
    EXPECT_EQ(mPak.Tell(handle), 10);
    mPak.Seek(handle, 0, 0);
    // A size of 0 or a negative count reads nothing and leaves the position alone.
    EXPECT_EQ(mPak.Read(buffer, 0, 5, handle), 0);
    EXPECT_EQ(mPak.Read(buffer, 5, -1, handle), 0);
    EXPECT_EQ(mPak.Tell(handle), 0);
    mPak.Close(handle);
}

TEST_F(PakArchiveTest, GetCharDropsCarriageReturnsButReadKeepsThem)
{
    PakFileHandle* handle = Open("data\\crlf.txt", "r");
    EXPECT_EQ(mPak.GetChar(handle), 'A');
    EXPECT_EQ(mPak.GetChar(handle), '\n');
    EXPECT_EQ(mPak.GetChar(handle), 'B');
    EXPECT_EQ(mPak.GetChar(handle), -1);
    // The same handle is used again, so the difference comes from the call and not from the open
    // mode.
    mPak.Seek(handle, 0, 0);
    char bytes[8] = {};
    EXPECT_EQ(mPak.Read(bytes, 1, 8, handle), 4);
    EXPECT_EQ(std::string(bytes, 4), "A\r\nB");
    mPak.Close(handle);
}

TEST_F(PakArchiveTest, GetLineEndsAtLineFeedsAndBufferSize)
{
    PakFileHandle* handle = Open("data\\crlf.txt");
    char line[64];
    ASSERT_EQ(mPak.GetLine(line, sizeof(line), handle), line);
    // The line feed stays in the line while the CR before it is dropped, although the file was
    // opened in binary mode.
    EXPECT_STREQ(line, "A\n");
    ASSERT_EQ(mPak.GetLine(line, sizeof(line), handle), line);
    EXPECT_STREQ(line, "B");
    // At the end of the file the result is null and the buffer keeps its old text, so a caller
    // must check the result before using the line.
    std::strcpy(line, "untouched");
    EXPECT_EQ(mPak.GetLine(line, sizeof(line), handle), nullptr);
    EXPECT_STREQ(line, "untouched");
    mPak.Close(handle);

    handle = Open("data\\letters.txt");
    char small[4];
    // A buffer of 4 has room for 3 characters and the terminator, so the six letters come out in
    // two calls without a line end between them.
    ASSERT_NE(mPak.GetLine(small, 4, handle), nullptr);
    EXPECT_STREQ(small, "abc");
    ASSERT_NE(mPak.GetLine(small, 4, handle), nullptr);
    EXPECT_STREQ(small, "def");
    EXPECT_EQ(mPak.GetLine(small, 4, handle), nullptr);
    mPak.Seek(handle, 0, 0);
    small[0] = 'x';
    // A buffer of 1 has room only for the terminator: the call succeeds with an empty string and
    // consumes nothing. A loop that waits for null with such a buffer would not end.
    EXPECT_EQ(mPak.GetLine(small, 1, handle), small);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(mPak.Tell(handle), 0);
    mPak.Close(handle);
}

TEST_F(PakArchiveTest, UngetCharStepsBackWithoutKeepingTheCharacter)
{
    PakFileHandle* handle = Open("data\\letters.txt");
    // At the start there is nothing to step back over, so the position stays 0. The 'z' is
    // returned but not stored, and the next read gives the file's own 'a'.
    EXPECT_EQ(mPak.UngetChar('z', handle), 'z');
    EXPECT_EQ(mPak.Tell(handle), 0);
    EXPECT_EQ(mPak.GetChar(handle), 'a');
    EXPECT_EQ(mPak.GetChar(handle), 'b');
    // Even -1 steps back one byte here, unlike ungetc of the standard library, which does nothing
    // for EOF.
    EXPECT_EQ(mPak.UngetChar(-1, handle), -1);
    EXPECT_EQ(mPak.GetChar(handle), 'b');
    mPak.Close(handle);
}

TEST_F(PakArchiveTest, OpenFindsStoredNamesOnlyForReadModes)
{
    // Only these read modes reach the archive, and the case of the mode letters does not matter.
    for (const char* mode : {"r", "rb", "rt", "RB"})
    {
        PakFileHandle* handle = Open("Images/Foo.png", mode);
        ASSERT_NE(handle, nullptr) << mode;
        // A set mEntry shows that the handle serves a stored file and not one from the disk.
        EXPECT_NE(handle->mEntry, nullptr);
        char bytes[3];
        EXPECT_EQ(mPak.Read(bytes, 1, 3, handle), 3);
        EXPECT_EQ(std::string(bytes, 3), "PNG");
        mPak.Close(handle);
    }
    // An update mode never looks into the archive, and there is no such disk file.
    EXPECT_EQ(Open("Images/Foo.png", "r+b"), nullptr);
}

TEST_F(PakArchiveTest, PathsStoredNowhereComeFromTheDisk)
{
    std::string disk = mDir.Write("plain.txt", "disk bytes");
    PakFileHandle* handle = Open(disk.c_str(), "r");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->mEntry, nullptr);
    EXPECT_EQ(mPak.Seek(handle, 0, 2), 0);
    EXPECT_EQ(mPak.Tell(handle), 10);
    mPak.Seek(handle, 0, 0);
    EXPECT_EQ(mPak.GetChar(handle), 'd');
    EXPECT_EQ(mPak.Close(handle), 0);
    EXPECT_EQ(Open(mDir.File("missing.txt").c_str(), "r"), nullptr);
}

TEST_F(PakArchiveTest, TooLongKeyIsSimplyNotFound)
{
    // Far longer than the names in the archive: the lookup must fail cleanly, and the key must
    // keep its full length instead of being cut to some fixed buffer.
    std::string longName = "data\\" + std::string(5000, 'x') + ".bin";
    EXPECT_EQ(Open(longName.c_str()), nullptr);
    EXPECT_EQ(NormalizePakPath(longName.c_str()).size(), longName.size());
}

TEST_F(PakArchiveTest, ArchiveItselfIsNotAStoredFile)
{
    // Once added, the archive is still an ordinary disk file that can be opened by its own path.
    PakFileHandle* handle = Open(mDir.File("test.pak").c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->mEntry, nullptr);
    mPak.Close(handle);
    WIN32_FIND_DATAA data;
    PakFindHandle* search = mPak.FindFirst("*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirst has already delivered the first match, so counting starts at 1.
    int archiveMatches = 1;
    while (mPak.FindNext(search, &data))
        ++archiveMatches;
    mPak.FindClose(search);
    // Five stored files plus whatever the working folder holds; the archive adds none of its own.
    EXPECT_GE(archiveMatches, 5);
    EXPECT_EQ(mPak.mEntries.size(), 5u);
}

TEST(PakNormalizeTest, Cases)
{
    // A ".." takes the folder before it away, while one at the very start has nothing to remove
    // and stays. A part that only begins with two dots acts the same way, so "x/..y" gives "Y". A
    // single dot and a closing slash are kept, doubled slashes become one, and bytes beyond ASCII
    // are not changed to upper case.
    const std::pair<const char*, const char*> cases[] = {
        {"images/../sounds//x.ogg", "SOUNDS\\X.OGG"},
        {"a\\b\\..\\c", "A\\C"},
        {"a\\..\\..\\b", "B"},
        {"..\\x", "..\\X"},
        {"a\\.\\b", "A\\.\\B"},
        {"data/", "DATA\\"},
        {"a\\b\\..\\..\\c", "C"},
        {"x/..y", "Y"},
        {"d:\\images\\a.png", "D:\\IMAGES\\A.PNG"},
        {"\xe9t\xe9/a", "\xe9T\xe9\\A"},
        {"", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(NormalizePakPath(path), key) << path;
}

TEST(PakNormalizeTest, WorkingFolderPrefixIsDropped)
{
    std::string cwd = Platform::GetCurrentFolder();
    // Stored names are relative, so an absolute path below the working folder must lose that
    // prefix to find them. The prefix is matched with either slash and, as the loop below tests,
    // without regard to case.
    EXPECT_EQ(NormalizePakPath((cwd + "/images/a.png").c_str()), "IMAGES\\A.PNG");
    EXPECT_EQ(NormalizePakPath((cwd + "\\images\\a.png").c_str()), "IMAGES\\A.PNG");
    std::string upper = cwd;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(NormalizePakPath((upper + "/x").c_str()), "X");
    // A folder whose name only begins like the working folder keeps its full path.
    std::string sibling = cwd + "x/a";
    EXPECT_EQ(NormalizePakPath(sibling.c_str())[0], '\\');
}

TEST(PakAddArchiveTest, RejectsDamagedArchivesAndAddsNothing)
{
    TempDir dir;
    const std::string good = RawArchive({{"a.txt", "hello"}, {"b.txt", "world"}});
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* refusal;
    };
    // The last byte of "world" is removed, so the directory is whole but the second file's data is
    // one byte short.
    std::string entryPastEnd = good.substr(0, good.size() - 1);
    std::string hugeSize = RawArchive({{"a.txt", "hello"}});
    // Skips the 8 header bytes, the 2 bytes before the name and the 5 of the name; 3 more reach
    // the highest byte of the size, which is stored low byte first.
    hugeSize[8 + 2 + 5 + 3] = static_cast<char>(0x7F); // size 0x7F000005
    const char* const pastTheEnd = "pak entry runs past the end of the archive";
    // Each case names its exact refusal, so an archive turned down for the wrong reason fails as
    // well. "abc" is reported as bad magic although it is shorter than the header, because its
    // bytes already differ, while six bytes of a good header count as cut short. The cut directory
    // ends inside the first name.
    const Case cases[] = {
        {"empty file", "", "the file is empty"},
        {"bad magic", Scramble(RawArchive({{"a.txt", "x"}}, true, 0xBAC04AC1)),
         "not a pak archive (bad magic)"},
        {"unscrambled", RawArchive({{"a.txt", "x"}}), "not a pak archive (bad magic)"},
        {"bad version", Scramble(RawArchive({{"a.txt", "x"}}, true, Tesk::PAK_MAGIC, 1)),
         "unsupported pak archive version"},
        {"header only", Scramble(good.substr(0, 6)), "pak archive header cut short"},
        {"three bytes of text", "abc", "not a pak archive (bad magic)"},
        {"cut directory", Scramble(good.substr(0, 8 + 2 + 3)), "pak directory cut short"},
        {"no end marker", Scramble(RawArchive({{"a.txt", ""}}, false)), "pak directory cut short"},
        {"entry past the end", Scramble(entryPastEnd), pastTheEnd},
        {"huge size", Scramble(hugeSize), pastTheEnd},
    };
    for (const Case& c : cases)
    {
        // A new interface for each case, so that nothing left by an earlier one can hide an entry
        // added by mistake.
        PakInterface pak;
        std::string path = dir.Write("bad.pak", c.bytes);
        std::string refusal;
        EXPECT_FALSE(pak.AddArchive(path, &refusal)) << c.what;
        EXPECT_EQ(refusal, c.refusal) << c.what;
        EXPECT_TRUE(pak.mEntries.empty()) << c.what;
        EXPECT_TRUE(pak.mArchives.empty()) << c.what;
    }
    PakInterface pak;
    // Nothing there is no refusal: the game may run from loose files.
    std::string refusal;
    EXPECT_FALSE(pak.AddArchive(dir.File("missing.pak"), &refusal));
    EXPECT_EQ(refusal, "");
    EXPECT_TRUE(pak.AddArchive(dir.Write("good.pak", Scramble(good)), &refusal));
    // The message stays empty after success too, so the return value is what tells a missing file
    // from an added one.
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(pak.mEntries.size(), 2u);
}

// Magic and version take 8 bytes; a main.pak cut anywhere inside them says so, not that its
// version or magic is wrong.
TEST(PakAddArchiveTest, AnArchiveCutShortInItsHeaderSaysSo)
{
    TempDir dir;
    const std::string good = Scramble(RawArchive({{"a.txt", "hello"}}));
    // Length 8 is the complete header with no directory behind it, so the complaint moves on to
    // the directory there.
    for (size_t length = 0; length <= 8; ++length)
    {
        SCOPED_TRACE(length);
        const char* expected = length == 0   ? "the file is empty"
                               : length == 8 ? "pak directory cut short"
                                             : "pak archive header cut short";
        PakInterface pak;
        std::string refusal;
        EXPECT_FALSE(pak.AddArchive(dir.Write("main.pak", good.substr(0, length)), &refusal));
        EXPECT_EQ(refusal, expected);
        EXPECT_TRUE(pak.mEntries.empty());
    }
}

TEST(PakAddArchiveTest, TheSameUnchangedArchiveAddedLastIsNotReadAgain)
{
    TempDir dir;
    const std::string first = dir.Write("main.pak", Scramble(RawArchive({{"a.txt", "one"}})));
    const std::string other = dir.Write("other.pak", Scramble(RawArchive({{"a.txt", "two"}})));
    PakInterface pak;
    ASSERT_TRUE(pak.AddArchive(first));
    ASSERT_TRUE(pak.AddArchive(first));
    // The second call reports success but adds no second copy of the bytes.
    EXPECT_EQ(pak.mArchives.size(), 1u);

    // Another archive between: the first added again must win once more, so it is read again.
    ASSERT_TRUE(pak.AddArchive(other));
    ASSERT_TRUE(pak.AddArchive(first));
    EXPECT_EQ(pak.mArchives.size(), 3u);
    // Entries point into mArchives, so this shows which archive serves the name: the newest copy,
    // not the equal one added first.
    EXPECT_EQ(pak.mEntries.at("A.TXT").mArchive, &pak.mArchives.back());

    // Rewritten with other contents, the same name is a new archive.
    dir.Write("main.pak", Scramble(RawArchive({{"a.txt", "three"}, {"b.txt", "four"}})));
    ASSERT_TRUE(pak.AddArchive(first));
    // The path is the same as that of the archive added last, so it is the changed file that makes
    // the interface read it again.
    EXPECT_EQ(pak.mArchives.size(), 4u);
    EXPECT_EQ(pak.mEntries.count("B.TXT"), 1u);
}

TEST(PakAddArchiveTest, RefusesTwoGigabytesOrMore)
{
    std::string bytes = Scramble(RawArchive({{"a.txt", "x"}}));
    std::vector<Tesk::PakDirectoryRecord> records;
    std::string error;
    EXPECT_TRUE(
        ReadPakDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records, &error));
    // Only the stated size is 2^31; the memory behind the pointer is still the small archive. The
    // size must therefore be refused before any byte that far out is touched. The records left by
    // the successful call above must be gone as well.
    EXPECT_FALSE(
        ReadPakDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), 0x80000000ull, &records, &error));
    EXPECT_TRUE(records.empty());
}

// Empty entries cost the archive 14 bytes each and the index far more: the index is bounded by its
// entries, not only by the archive's size.
TEST(PakAddArchiveTest, AnIndexOfMoreEntriesThanTheBoundIsRefusedAndAddsNothing)
{
    TempDir dir;
    // All names are the same empty one, so the bound is seen to count directory records and not
    // different names. Exactly PAK_MAX_ENTRIES is still accepted, and one more is refused.
    TeskTest::StoredFiles files(PAK_MAX_ENTRIES, {"", ""});
    const std::string full = Scramble(RawArchive(files));
    std::vector<PakDirectoryRecord> records;
    std::string error;
    ASSERT_TRUE(
        ReadPakDirectory(reinterpret_cast<const uint8_t*>(full.data()), full.size(), &records, &error))
        << error;
    EXPECT_EQ(records.size(), PAK_MAX_ENTRIES);

    files.emplace_back("", "");
    const std::string over = Scramble(RawArchive(files));
    EXPECT_FALSE(
        ReadPakDirectory(reinterpret_cast<const uint8_t*>(over.data()), over.size(), &records, &error));
    EXPECT_TRUE(records.empty());
    PakInterface pak;
    EXPECT_FALSE(pak.AddArchive(dir.Write("over.pak", over)));
    EXPECT_TRUE(pak.mEntries.empty());
    EXPECT_TRUE(pak.mArchives.empty());

    // Nor is such an archive written.
    std::vector<PakSourceFile> sources(PAK_MAX_ENTRIES + 1, PakSourceFile{"", dir.Write("empty", ""), {}});
    EXPECT_FALSE(WritePakArchive(dir.File("written.pak"), sources, &error));
    EXPECT_NE(error.find("more than 65536 files"), std::string::npos) << error;
    // The refusal has to leave no partly written file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("written.pak")));
}

TEST(PakAddArchiveTest, LaterArchiveServesASharedName)
{
    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(
        pak.AddArchive(MakeArchive(dir, "one.pak", {{"data\\a.txt", "first"}}, FileTimeFromUnix(100))));
    ASSERT_TRUE(
        pak.AddArchive(MakeArchive(dir, "two.pak", {{"DATA\\A.TXT", "second!"}}, FileTimeFromUnix(200))));
    // The two stored names differ in case only and share one key, so the archive added second
    // wins. Its text "second!" is 7 bytes long, against 5 for the first.
    PakFileHandle* handle = pak.Open("data/a.txt", "rb");
    char bytes[16] = {};
    EXPECT_EQ(pak.Read(bytes, 1, sizeof(bytes), handle), 7);
    EXPECT_STREQ(bytes, "second!");
    pak.Close(handle);

    WIN32_FIND_DATAA data;
    PakFindHandle* search = pak.FindFirst("data\\*.txt", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The search reports the name, size and time of the winning entry, so none of them may still
    // come from the first archive.
    EXPECT_STREQ(data.cFileName, "A.TXT");
    EXPECT_EQ(data.nFileSizeLow, 7u);
    EXPECT_EQ(UnixFromFileTime(data.ftLastWriteTime), 200);
    pak.FindClose(search);
}

// A handle left past the end of an entry that a later archive replaced by a shorter one.
TEST(PakAddArchiveTest, ReplacedByAShorterEntryReadsNothingPastItsEnd)
{
    TempDir dir;
    PakInterface pak;
    ASSERT_TRUE(pak.AddArchive(MakeArchive(dir, "long.pak", {{"a.txt", std::string(5000, 'x')}})));
    PakFileHandle* handle = pak.Open("a.txt", "rb");
    ASSERT_EQ(pak.Seek(handle, 4000, SEEK_SET), 0);
    // The open handle follows the replaced entry: it now stands at 4000 in a file of 2 bytes.
    // Taking the bytes left as size minus position would give -3998, a huge number if unsigned, so
    // each read must treat this as the end.
    ASSERT_TRUE(pak.AddArchive(MakeArchive(dir, "short.pak", {{"A.TXT", "ab"}})));
    char bytes[64] = {};
    EXPECT_EQ(pak.Read(bytes, 1, sizeof(bytes), handle), 0);
    EXPECT_EQ(pak.Read(bytes, 4, 3, handle), 0);
    EXPECT_EQ(pak.GetChar(handle), -1);
    EXPECT_EQ(pak.GetLine(bytes, sizeof(bytes), handle), nullptr);
    EXPECT_EQ(pak.AtEnd(handle), 1);
    // The handle is still usable: once moved back to the start, it serves the new contents.
    EXPECT_EQ(pak.Seek(handle, 0, SEEK_SET), 0);
    EXPECT_EQ(pak.Read(bytes, 1, sizeof(bytes), handle), 2);
    EXPECT_EQ(std::string(bytes, 2), "ab");
    pak.Close(handle);
}

// Cutting or rewriting a registered archive on the disk changes nothing the interface serves.
TEST(PakAddArchiveTest, ArchiveCutOrRewrittenInPlaceKeepsItsBytes)
{
    TempDir dir;
    const std::string payload(100000, 'q');
    const std::string path = MakeArchive(dir, "live.pak", {{"big.bin", payload}, {"small.txt", "tail"}});
    PakInterface pak;
    ASSERT_TRUE(pak.AddArchive(path));
    for (const std::string& replacement : {std::string(), std::string(40, 'z')})
    {
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        // Cutting the open file changes it in place, whereas replacing it would leave the old
        // contents alive for anyone who still had it open. A mapping of the file would lose its
        // pages here, so the interface must hold its own copy of the bytes.
        ASSERT_EQ(ftruncate(fileno(file), 0), 0);
        ASSERT_EQ(std::fwrite(replacement.data(), 1, replacement.size(), file), replacement.size());
        std::fclose(file);
        // Opened only after the change on the disk, so the check covers new handles and not just
        // ones that were open before. The small file lies behind the big one, near the end of the
        // archive.
        PakFileHandle* handle = pak.Open("big.bin", "rb");
        ASSERT_NE(handle, nullptr);
        std::string bytes(payload.size(), '\0');
        EXPECT_EQ(pak.Read(bytes.data(), 1, static_cast<int>(bytes.size()), handle), 100000);
        EXPECT_EQ(bytes, payload);
        pak.Close(handle);
        handle = pak.Open("small.txt", "r");
        char line[8] = {};
        EXPECT_STREQ(pak.GetLine(line, sizeof(line), handle), "tail");
        pak.Close(handle);
    }
}

// Each stored name takes the room of its own length, not of the longest name possible.
TEST(PakAddArchiveTest, NamesAreKeptAtTheirOwnLength)
{
    const std::string bytes = Scramble(RawArchive({{"a.txt", "1"}, {"data\\b.txt", "22"}}));
    std::vector<PakDirectoryRecord> records;
    std::string error;
    ASSERT_TRUE(
        ReadPakDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records, &error));
    ASSERT_EQ(records.size(), 2u);
    // The capacity is checked and not the length, since a string reserved for the longest name
    // would still report a short length.
    for (const PakDirectoryRecord& record : records)
        EXPECT_LT(record.mName.capacity(), 64u) << record.mName;
}

TEST(PakInterfaceGlobalTest, OnlyTheFirstInterfacePublishesItself)
{
    ASSERT_NE(gPakInterface, nullptr);
    EXPECT_EQ(GetPakInterface(), gPakInterface);
    PakInterface second;
    EXPECT_EQ(GetPakInterface(), gPakInterface);
    // The stubs do no work: opening gives null, and reading a line hands the buffer back untouched
    // without needing a handle.
    EXPECT_EQ(second.OpenStub("x", "r"), nullptr);
    char line[4] = "abc";
    EXPECT_EQ(second.GetLineStub(line, 4, nullptr), line);
    EXPECT_STREQ(line, "abc");
}

} // namespace
