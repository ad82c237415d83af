#include "PakFile.h"

#include "PakTestSupport.h"
#include "TempDir.h"
#include "TextModeReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Tesk;
using TeskTest::TempDir;

namespace
{

// What the original platform's text mode reads: every CR directly followed by LF is dropped.
std::string WithoutCrOfCrLf(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            out += bytes[i];
    return out;
}

// The whole file read in reads of `chunk` bytes.
std::string ReadInChunks(const std::string& path, const char* mode, int chunk)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), mode);
    if (handle == nullptr)
        return "<missing>";
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    int got;
    while ((got = PakFileRead(buffer.data(), 1, chunk, handle)) > 0)
    {
        EXPECT_LE(got, chunk);
        out.append(buffer.data(), static_cast<size_t>(got));
        if (got < chunk)
        {
            EXPECT_NE(PakFileAtEnd(handle), 0);
        }
    }
    EXPECT_NE(PakFileAtEnd(handle), 0);
    PakFileClose(handle);
    return out;
}

std::string ReadByChars(const std::string& path, const char* mode)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), mode);
    if (handle == nullptr)
        return "<missing>";
    std::string out;
    int ch;
    while ((ch = PakFileGetChar(handle)) != -1)
        out += static_cast<char>(ch);
    PakFileClose(handle);
    return out;
}

std::string ReadByLines(const std::string& path, const char* mode, int size)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), mode);
    if (handle == nullptr)
        return "<missing>";
    std::string out;
    std::vector<char> line(static_cast<size_t>(size));
    for (;;)
    {
        // The line ends at the last NUL written, so that a NUL inside it is seen too.
        std::fill(line.begin(), line.end(), '\x01');
        if (GetPakInterface()->GetLine(line.data(), size, handle) == nullptr)
            break;
        const size_t length =
            static_cast<size_t>(std::find(line.rbegin(), line.rend(), '\0').base() - line.begin()) - 1;
        EXPECT_LT(length, static_cast<size_t>(size));
        // A line holds one LF at most, at its end.
        const auto lf = std::find(line.begin(), line.begin() + static_cast<long>(length), '\n');
        EXPECT_TRUE(lf == line.begin() + static_cast<long>(length) ||
                    lf == line.begin() + static_cast<long>(length) - 1);
        out.append(line.data(), length);
    }
    PakFileClose(handle);
    return out;
}

TEST(TextModeReadsTest, DiskReadsInTextModeTurnCrLfIntoLf)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string bytes;
        const char* mode;
        std::string expected;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "r", "a\nb\n"},
        {"a\r\nb\r\n", "rt", "a\nb\n"},
        {"a\rb\r", "r", "a\rb\r"},
        {"a\r\r\nb", "r", "a\r\nb"},
        {"\r\n\r\n\r", "r", "\n\n\r"},
        {"a\n\rb", "r", "a\n\rb"},
        {"\r", "r", "\r"},
        {"\r\n", "r", "\n"},
        {"", "r", ""},
        {"x\0\r\ny"s, "r", "x\0\ny"s},
        {"a\r\nb\r", "rb", "a\r\nb\r"},
        {"a\r\nb\r\n", "r+b", "a\r\nb\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const std::string& bytes = c.bytes;
        const std::string& expected = c.expected;
        SCOPED_TRACE(testing::PrintToString(bytes) + " " + c.mode);
        const std::string path = dir.Write("case.txt", bytes);
        // Every read size, so that a CR ends a read before its LF at every place.
        for (int chunk = 1; chunk <= static_cast<int>(bytes.size()) + 1; ++chunk)
            EXPECT_EQ(ReadInChunks(path, c.mode, chunk), expected) << chunk;
        EXPECT_EQ(ReadByChars(path, c.mode), expected);
        for (int size = 2; size <= static_cast<int>(bytes.size()) + 2; ++size)
            EXPECT_EQ(ReadByLines(path, c.mode, size), expected) << size;
    }
}

// CR LF pairs split across the stream's own buffer refills and across the caller's reads.
TEST(TextModeReadsTest, LongFilesMatchTheTranslationAtEveryBoundary)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 70000; ++i)
    {
        bytes.append(static_cast<size_t>(i % 13), 'x');
        bytes += i % 5 == 0 ? "\r" : (i % 7 == 0 ? "\r\r\n" : "\r\n");
    }
    TempDir dir;
    const std::string path = dir.Write("long.txt", bytes);
    const std::string expected = WithoutCrOfCrLf(bytes);
    ASSERT_LT(expected.size(), bytes.size());
    for (int chunk : {1, 7, 4095, 4096, 4097, 65536, 100000})
        EXPECT_EQ(ReadInChunks(path, "r", chunk), expected) << chunk;
    EXPECT_EQ(ReadByChars(path, "r"), expected);
    EXPECT_EQ(ReadByLines(path, "r", 5), expected);
    EXPECT_EQ(ReadByLines(path, "r", 4096), expected);
    EXPECT_EQ(ReadInChunks(path, "rb", 4096), bytes);
}

TEST(TextModeReadsTest, ElementsCountWholeTranslatedElements)
{
    TempDir dir;
    const std::string path = dir.Write("elements.txt", "ab\r\ncdefg\r\n");
    PakFileHandle* handle = PakFileOpen(path.c_str(), "r");
    ASSERT_NE(handle, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(PakFileRead(buffer, 2, 3, handle), 3);
    EXPECT_EQ(std::string(buffer, 6), "ab\ncde");
    // "fg\n" is one whole element and one byte more.
    EXPECT_EQ(PakFileRead(buffer, 2, 3, handle), 1);
    EXPECT_EQ(std::string(buffer, 3), "fg\n");
    EXPECT_EQ(PakFileRead(buffer, 2, 3, handle), 0);
    PakFileClose(handle);
}

TEST(TextModeReadsTest, PositionsStayThoseOfTheDiskBytes)
{
    TempDir dir;
    const std::string path = dir.Write("tell.txt", "\r\nab\r");
    PakFileHandle* handle = PakFileOpen(path.c_str(), "r");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PakFileSeek(handle, 0, SEEK_END), 0);
    EXPECT_EQ(PakFileTell(handle), 5);
    PakFileSeek(handle, 0, SEEK_SET);
    // The peek at the first bytes that readers make, pushed back in reverse order.
    int peek[3];
    for (int& c : peek)
        c = PakFileGetChar(handle);
    EXPECT_EQ(peek[0], '\n');
    EXPECT_EQ(peek[1], 'a');
    EXPECT_EQ(PakFileTell(handle), 4);
    for (int i = 2; i >= 0; --i)
        PakFileUngetChar(peek[i], handle);
    EXPECT_EQ(PakFileGetChar(handle), '\n');
    EXPECT_EQ(PakFileGetChar(handle), 'a');
    EXPECT_EQ(PakFileGetChar(handle), 'b');
    // Looking past a lone CR at the end does not end the stream before a plain read would.
    EXPECT_EQ(PakFileGetChar(handle), '\r');
    EXPECT_EQ(PakFileAtEnd(handle), 0);
    EXPECT_EQ(PakFileGetChar(handle), -1);
    EXPECT_NE(PakFileAtEnd(handle), 0);
    PakFileClose(handle);
}

TEST(TextModeReadsTest, ArchiveEntriesKeepTheirOwnRules)
{
    TempDir dir;
    // A name of its own, since the process's interface keeps every archive it was given.
    const std::string stored = "textmodereadstest\\entry.txt";
    ASSERT_TRUE(gPakInterface->AddArchive(TeskTest::MakeArchive(dir, "text.pak", {{stored, "a\r\nb\rc"}})));
    PakFileHandle* handle = PakFileOpen(stored.c_str(), "r");
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->mEntry, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(PakFileRead(buffer, 1, 8, handle), 6);
    EXPECT_EQ(std::string(buffer, 6), "a\r\nb\rc");
    PakFileClose(handle);
    // Character and line reads of an entry drop every CR.
    EXPECT_EQ(ReadByChars(stored, "r"), "a\nbc");
    EXPECT_EQ(ReadByLines(stored, "rb", 64), "a\nbc");
}

TEST(TextModeReadsTest, TextModeIsAModeWithoutB)
{
    for (const char* mode : {"r", "rt", "r+", "w", "a+"})
        EXPECT_TRUE(IsTextMode(mode)) << mode;
    for (const char* mode : {"rb", "RB", "r+b", "wb", "ab+"})
        EXPECT_FALSE(IsTextMode(mode)) << mode;
    EXPECT_FALSE(IsTextMode(nullptr));
}

} // namespace
