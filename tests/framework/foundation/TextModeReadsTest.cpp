#include "CrLfDropForms.h"
#include "PakFile.h"

#include "OnEverySimdLevel.h"
#include "PakTestSupport.h"
#include "TempDir.h"
#include "TextModeReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace Tesk;
using TeskTest::OnEverySimdLevel;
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
    OnEverySimdLevel([&] {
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
    });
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
    OnEverySimdLevel([&] {
        for (int chunk : {1, 7, 4095, 4096, 4097, 65536, 100000})
            EXPECT_EQ(ReadInChunks(path, "r", chunk), expected) << chunk;
        EXPECT_EQ(ReadByChars(path, "r"), expected);
        EXPECT_EQ(ReadByLines(path, "r", 5), expected);
        EXPECT_EQ(ReadByLines(path, "r", 4096), expected);
        EXPECT_EQ(ReadInChunks(path, "rb", 4096), bytes);
    });
}

// Files larger than the stream's buffer, with a CR LF pair at each split of it that lines of
// three bytes give, also where a read ends in the middle of the buffer.
TEST(TextModeReadsTest, PairsAcrossStreamBufferRefillsStayPaired)
{
    std::string bytes;
    for (int i = 0; bytes.size() < (900 << 10); ++i)
        bytes += i % 11 == 0 ? "x\r\r" : "x\r\n";
    TempDir dir;
    const std::string path = dir.Write("large.txt", bytes);
    const std::string expected = WithoutCrOfCrLf(bytes);
    OnEverySimdLevel([&] {
        for (int chunk : {4093, 65536, 300000, 1 << 20})
            EXPECT_EQ(ReadInChunks(path, "r", chunk), expected) << chunk;
        EXPECT_EQ(ReadByChars(path, "r"), expected);
    });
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

// A read after character reads and a pushed-back byte goes on from there; a pushed-back CR pairs
// with the LF the file holds next.
TEST(TextModeReadsTest, ReadsGoOnAfterCharactersAndPushedBackBytes)
{
    struct Case
    {
        const char* bytes;
        int pushed;
        const char* expected;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", 'X', "Xb\nc"},
        {"a\nb", '\r', "\nb"},
        {"ab\r\n", '\r', "\rb\n"},
        {"a\r\n", '\n', "\n"},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const std::string path = dir.Write("pushed.txt", c.bytes);
        PakFileHandle* handle = PakFileOpen(path.c_str(), "r");
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(PakFileGetChar(handle), 'a');
        if (c.bytes[1] == '\r')
        {
            EXPECT_EQ(PakFileGetChar(handle), '\n');
        }
        EXPECT_EQ(PakFileUngetChar(c.pushed, handle), c.pushed);
        char buffer[16] = {};
        const int got = PakFileRead(buffer, 1, sizeof(buffer), handle);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max(got, 0))), c.expected);
        EXPECT_NE(PakFileAtEnd(handle), 0);
        EXPECT_EQ(PakFileTell(handle), static_cast<int>(std::strlen(c.bytes)));
        PakFileClose(handle);
    }
}

// Moves from the current place count from the byte the caller stands at, not from how far the file
// was read ahead; many bytes pushed back come out again in order.
TEST(TextModeReadsTest, SeeksAndPushBacksKeepTheCallersPlace)
{
    std::string bytes;
    for (int i = 0; i < 4000; ++i)
        bytes += "ab\r\n";
    TempDir dir;
    const std::string path = dir.Write("seek.txt", bytes);
    PakFileHandle* handle = PakFileOpen(path.c_str(), "r");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PakFileGetChar(handle), 'a');
    EXPECT_EQ(PakFileSeek(handle, 5, SEEK_CUR), 0);
    EXPECT_EQ(PakFileTell(handle), 6);
    EXPECT_EQ(PakFileGetChar(handle), '\n');
    EXPECT_EQ(PakFileTell(handle), 8);
    EXPECT_EQ(PakFileSeek(handle, -3, SEEK_CUR), 0);
    EXPECT_EQ(PakFileGetChar(handle), 'b');
    EXPECT_NE(PakFileSeek(handle, -100, SEEK_CUR), 0);
    EXPECT_EQ(PakFileTell(handle), 6);
    EXPECT_EQ(PakFileSeek(handle, 7, SEEK_SET), 0);
    // More bytes pushed back than were read.
    const std::string pushed = std::string(100, 'p') + "\r";
    for (auto c = pushed.rbegin(); c != pushed.rend(); ++c)
        EXPECT_EQ(PakFileUngetChar(static_cast<unsigned char>(*c), handle), *c);
    char buffer[104] = {};
    ASSERT_EQ(PakFileRead(buffer, 1, 103, handle), 103);
    EXPECT_EQ(std::string(buffer, 103), std::string(100, 'p') + "\nab");
    EXPECT_EQ(PakFileTell(handle), 10);
    PakFileClose(handle);
}

namespace
{

// A disk place and what reads from it give, kept over the file's own bytes.
struct TextModel
{
    const std::string& bytes;
    size_t at = 0;

    std::string Read(size_t count)
    {
        std::string out;
        while (out.size() < count && at < bytes.size())
        {
            if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
                ++at;
            out += bytes[at++];
        }
        return out;
    }
};

} // namespace

// Random mixes of reads of every size (from one byte to more than the read-ahead holds), character
// reads, seeks and tells over files of every density of CR and LF, against the model, at every level.
TEST(TextModeReadsTest, RandomMixesFollowTheModel)
{
    TempDir dir;
    std::mt19937 random(82);
    OnEverySimdLevel([&] {
        for (int density : {2, 30, 100})
        {
            std::string bytes(random() % (1300 << 10), 'x');
            for (char& c : bytes)
                if (random() % 100 < static_cast<unsigned>(density))
                    c = random() % 3 == 0 ? '\n' : '\r';
            const std::string path = dir.Write("mix.txt", bytes);
            PakFileHandle* handle = PakFileOpen(path.c_str(), "r");
            ASSERT_NE(handle, nullptr);
            TextModel model{bytes};
            std::vector<char> buffer(700 << 10);
            for (int step = 0; step < 60; ++step)
            {
                SCOPED_TRACE(testing::Message() << density << " step " << step << " at " << model.at);
                const unsigned choice = random() % 10;
                if (choice < 5)
                {
                    const size_t sizes[] = {1, 2 + random() % 100, 100 + random() % 70000,
                                            70000 + random() % 630000};
                    const size_t count = sizes[random() % 4];
                    const std::string expected = model.Read(count);
                    const int got = PakFileRead(buffer.data(), 1, static_cast<int>(count), handle);
                    ASSERT_EQ(got, static_cast<int>(expected.size()));
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
                    EXPECT_EQ(PakFileAtEnd(handle) != 0, expected.size() < count);
                }
                else if (choice < 7)
                {
                    const std::string expected = model.Read(1);
                    ASSERT_EQ(PakFileGetChar(handle),
                              expected.empty() ? -1 : static_cast<unsigned char>(expected[0]));
                }
                else if (choice < 9)
                {
                    const size_t to = random() % (bytes.size() + 1);
                    const bool fromHere = random() % 2 == 0;
                    const long offset = static_cast<long>(to) - (fromHere ? static_cast<long>(model.at) : 0L);
                    ASSERT_EQ(PakFileSeek(handle, static_cast<int>(offset), fromHere ? SEEK_CUR : SEEK_SET),
                              0);
                    model.at = to;
                    EXPECT_EQ(PakFileAtEnd(handle), 0);
                }
                EXPECT_EQ(PakFileTell(handle), static_cast<int>(model.at));
            }
            PakFileClose(handle);
        }
    });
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

using Form = char* (*)(const char*, const char*, char*);

// The forms this processor runs at the active level; each must give the reference's bytes.
std::vector<std::pair<const char*, Form>> Forms()
{
    std::vector<std::pair<const char*, Form>> forms = {{"dispatch", DropCrOfCrLf}};
    for (const auto& entry : DropCrOfCrLfForms())
        if (entry.level <= Platform::ActiveSimdLevel() && (entry.extras == nullptr || entry.extras()))
            forms.emplace_back(entry.name, entry.form);
    return forms;
}

void CheckAllForms(const std::string& bytes)
{
    const std::string expected = WithoutCrOfCrLf(bytes);
    for (const auto& [name, form] : Forms())
    {
        // Exactly sized, so that a read or write past the run is caught by the sanitizer.
        std::vector<char> buffer(bytes.begin(), bytes.end());
        char* end = form(buffer.data(), buffer.data() + buffer.size(), buffer.data());
        ASSERT_EQ(std::string(buffer.data(), end), expected) << name << " in place on " << bytes.size();
        // Out of place into room for the whole run, the source left as it was.
        std::vector<char> out(bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        end = form(buffer.data(), buffer.data() + buffer.size(), out.data());
        ASSERT_EQ(std::string(out.data(), end), expected) << name << " out of place on " << bytes.size();
        ASSERT_EQ(std::string(buffer.begin(), buffer.end()), bytes) << name;
    }
}

} // namespace

// Pairs placed across the edges of the 8-, 16-, 32- and 64-byte steps, doubled and broken pairs,
// and a CR that ends the run (kept: the caller pairs it with the next read).
TEST(CrLfDropTest, PairsAtEveryStepEdge)
{
    TeskTest::OnEverySimdLevel([] {
        for (size_t length :
             {0, 1, 2, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 34, 63, 64, 65, 66, 127, 128, 129, 200})
        {
            CheckAllForms(std::string(length, 'x'));
            for (size_t at = 0; at + 1 < length; ++at)
            {
                std::string bytes(length, 'x');
                bytes[at] = '\r';
                bytes[at + 1] = '\n';
                CheckAllForms(bytes);
            }
        }
        for (const char* text : {"\r", "\n", "\r\r\n", "\r\n\r\n", "\n\r", "a\r", "\r\n\r", "\r\r\r\n\n"})
            for (size_t before : {7, 15, 31, 63})
            {
                CheckAllForms(text);
                CheckAllForms(std::string(before, 'y') + text + std::string(70, 'z'));
                CheckAllForms(std::string(before, 'y') + text);
            }
    });
}

// Two pairs at every two places of runs around the 32- and 64-byte steps, where each pair moves the
// bytes after it one place further; and runs of pairs and of CR CR LF of every length at every
// place, which more than two pairs in one 32-byte block take another way.
TEST(CrLfDropTest, SeveralPairsInOneBlockAtEveryPlace)
{
    TeskTest::OnEverySimdLevel([] {
        for (size_t length : {34, 66, 67, 99})
            for (size_t first = 0; first + 1 < length; ++first)
                for (size_t second = first + 2; second + 1 < length; ++second)
                {
                    std::string bytes(length, 'x');
                    for (size_t at : {first, second})
                    {
                        bytes[at] = '\r';
                        bytes[at + 1] = '\n';
                    }
                    CheckAllForms(bytes);
                }
        for (const char* unit : {"\r\n", "\r\r\n", "a\r\n"})
            for (size_t count = 2; count <= 17; ++count)
            {
                std::string run;
                for (size_t i = 0; i < count; ++i)
                    run += unit;
                for (size_t before = 0; before <= 66; ++before)
                    for (size_t after : {0, 1, 40})
                        CheckAllForms(std::string(before, 'y') + run + std::string(after, 'z'));
            }
    });
}

// Long runs with every density of CR and LF, from none to nothing else.
TEST(CrLfDropTest, RandomRunsMatchTheReference)
{
    TeskTest::OnEverySimdLevel([] {
        std::mt19937 random(21);
        for (int density : {0, 1, 8, 50, 100})
            for (int round = 0; round < 20; ++round)
            {
                std::string bytes(random() % 700, 0);
                for (char& c : bytes)
                {
                    const unsigned r = random() % 100;
                    c = r < static_cast<unsigned>(density) ? (random() & 1 ? '\r' : '\n')
                                                           : static_cast<char>(random());
                }
                CheckAllForms(bytes);
            }
    });
}

// Each run ends against a page that cannot be read or written, in place and out of place, for every
// length of the last step: a form that touched a byte past the run would fault here.
TEST(CrLfDropTest, NoByteIsReadOrWrittenPastTheRun)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The run's page, a closed page, the out-of-place output's page, a closed page.
    void* const mapped = mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const pages = static_cast<char*>(mapped);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 3 * page, page, PROT_NONE), 0);
    TeskTest::OnEverySimdLevel([&] {
        for (size_t length = 0; length <= 200; ++length)
        {
            // Pairs, doubled CRs and lone LFs throughout, and a CR ending the run (kept).
            const char pattern[] = "\n\r\nab\r\r\ncd";
            std::string bytes(length, 'q');
            for (size_t at = 0; at < length; ++at)
                bytes[at] = pattern[(at * 7) % (sizeof(pattern) - 1)];
            if (length > 0)
                bytes.back() = '\r';
            const std::string expected = WithoutCrOfCrLf(bytes);
            for (const auto& [name, form] : Forms())
            {
                char* const in = pages + page - length;
                std::copy(bytes.begin(), bytes.end(), in);
                char* end = form(in, in + length, in);
                ASSERT_EQ(std::string(in, end), expected) << name << " in place on " << length;
                std::copy(bytes.begin(), bytes.end(), in);
                char* const out = pages + 3 * page - length;
                end = form(in, in + length, out);
                ASSERT_EQ(std::string(out, end), expected) << name << " out of place on " << length;
            }
        }
    });
    munmap(mapped, 4 * page);
}

// A cap to a level keeps every wider form from running: at sse2 only the SSE2 drop runs, even where
// the processor has SSSE3. Within the cap a form runs only where the processor has its extras.
TEST(CrLfDropTest, TheLevelAndTheFormsExtrasChooseTheForm)
{
    __builtin_cpu_init();
    const bool bitScan = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    const bool compress = __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    OnEverySimdLevel([&] {
        CrLfDropForm expected = DropCrOfCrLfSse2;
        switch (Platform::ActiveSimdLevel())
        {
        case Platform::SimdLevel::Avx512:
            expected = compress ? DropCrOfCrLfAvx512 : bitScan ? DropCrOfCrLfAvx2 : DropCrOfCrLfSsse3;
            break;
        case Platform::SimdLevel::Avx2:
            expected = bitScan ? DropCrOfCrLfAvx2 : DropCrOfCrLfSsse3;
            break;
        case Platform::SimdLevel::Sse4:
            expected = DropCrOfCrLfSsse3;
            break;
        case Platform::SimdLevel::Sse2:
            break;
        }
        EXPECT_EQ(ActiveDropCrOfCrLf(), expected);
    });
}
