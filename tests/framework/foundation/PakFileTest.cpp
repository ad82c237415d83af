/*
 * Checks the stdio-like PakFile functions, which work on the process-wide interface. A path opened
 * for reading is looked up among the stored archive files first and then on the disk, while a path
 * opened for writing goes straight to the disk. The returned handle hides which of the two it is,
 * except that mEntry is null and mFile is set for a disk file.
 */
#include "PakFile.h"

#include "Folders.h"
#include "PakTestSupport.h"
#include "TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace Tesk;
using TeskTest::TempDir;

namespace
{

// Finds the size by seeking to the end and back, then reads elements of one byte, so the count
// returned is a number of bytes. A failed open gives a marker text, which a test can compare like
// any contents.
std::string ReadAll(const std::string& path, const char* mode)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), mode);
    if (handle == nullptr)
        return "<missing>";
    PakFileSeek(handle, 0, SEEK_END);
    int size = PakFileTell(handle);
    PakFileSeek(handle, 0, SEEK_SET);
    std::string bytes(static_cast<size_t>(size), '\0');
    int got = PakFileRead(bytes.data(), 1, size, handle);
    EXPECT_EQ(got, size);
    EXPECT_EQ(PakFileClose(handle), 0);
    return bytes;
}

TEST(PakFileTest, StoredFilesAreServedUnscrambledAndWritesGoToTheDisk)
{
    TempDir dir;
    // A name of its own, since the process's interface keeps every archive it was given.
    std::string stored = "pakfiletest\\stored.txt";
    std::string archive = TeskTest::MakeArchive(dir, "main.pak", {{stored, "line one\r\nline two"}});
    ASSERT_TRUE(gPakInterface->AddArchive(archive));

    // Case and slash direction differ from the stored name, and the CR survives even in text mode,
    // because PakFileRead gives the raw bytes.
    EXPECT_EQ(ReadAll("PakFileTest/Stored.txt", "r"), "line one\r\nline two");
    EXPECT_EQ(ReadAll("pakfiletest/missing.txt", "r"), "<missing>");

    PakFileHandle* handle = PakFileOpen("pakfiletest\\stored.txt", "rt");
    ASSERT_NE(handle, nullptr);
    int peek[3];
    for (int& c : peek)
        c = PakFileGetChar(handle);
    // Pushed back in reverse order, as a stack; none of the three is next to a CR, so the position
    // returns exactly to 0.
    for (int i = 2; i >= 0; --i)
        PakFileUngetChar(peek[i], handle);
    EXPECT_EQ(PakFileTell(handle), 0);
    std::string text;
    int c;
    while ((c = PakFileGetChar(handle)) != -1)
        text += static_cast<char>(c);
    EXPECT_EQ(text, "line one\nline two");
    EXPECT_NE(PakFileAtEnd(handle), 0);
    PakFileClose(handle);

    // Writing never touches the archive: the same path makes a disk file in the working folder.
    std::string oldFolder = Platform::GetCurrentFolder();
    // The stored name is relative, so the working folder decides where the written file lands. It
    // belongs to the whole process and is put back at the end.
    ASSERT_TRUE(Platform::SetCurrentFolder(dir.Path()));
    ASSERT_TRUE(Platform::MakeFolder("pakfiletest"));
    handle = PakFileOpen(stored.c_str(), "wb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->mEntry, nullptr);
    EXPECT_EQ(fwrite("disk", 1, 4, handle->mFile), 4u);
    EXPECT_EQ(PakFileClose(handle), 0);
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("pakfiletest/stored.txt")), "disk");
    // With both in place, reading still prefers the archive over the disk file just written.
    EXPECT_EQ(ReadAll(stored, "rb"), "line one\r\nline two");
    Platform::SetCurrentFolder(oldFolder);
}

TEST(PakFileTest, DiskFilesBehaveLikeStandardStreams)
{
    TempDir dir;
    std::string path = dir.Write("disk.txt", "xy\r\nz");
    EXPECT_EQ(ReadAll(path, "rb"), "xy\r\nz");
    PakFileHandle* handle = PakFileOpen(path.c_str(), "rb");
    EXPECT_EQ(PakFileGetChar(handle), 'x');
    EXPECT_EQ(PakFileUngetChar('q', handle), 'q');
    // On a disk file the pushed-back character itself is returned, even though the file holds 'x'
    // there.
    EXPECT_EQ(PakFileGetChar(handle), 'q');
    EXPECT_EQ(PakFileSeek(handle, 0, SEEK_END), 0);
    // As with standard streams, standing at the end is not enough: the end is reported only after
    // a read has failed.
    EXPECT_EQ(PakFileAtEnd(handle), 0);
    EXPECT_EQ(PakFileGetChar(handle), -1);
    EXPECT_NE(PakFileAtEnd(handle), 0);
    EXPECT_EQ(PakFileClose(handle), 0);
}

TEST(PakFileTest, CloseGivesZeroEvenWhenTheStreamFailsToClose)
{
    // Closing a stream on a full device fails when the buffered byte is flushed.
    PakFileHandle* handle = PakFileOpen("/dev/full", "wb");
    if (handle == nullptr)
        GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(fwrite("x", 1, 1, handle->mFile), 1u);
    // The byte written above is still in the stream's buffer, so the error comes up only while
    // closing, and the caller is not told.
    EXPECT_EQ(PakFileClose(handle), 0);
}

TEST(PakFileTest, DiskPathsAreMappedWithoutCase)
{
    TempDir dir;
    dir.Write("Sub/Mixed.TXT", "found");
    std::string request = dir.Path() + "\\sub\\mixed.txt";
    EXPECT_EQ(ReadAll(request, "rb"), "found");
}

} // namespace
