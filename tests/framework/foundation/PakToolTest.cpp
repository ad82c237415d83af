/*
 * Runs the pak command line tool as a separate process and checks its exit code, its output and
 * the files it leaves. RunPak passes the command to the shell and collects everything printed;
 * paths go through Quoted first. Good archives come from the tool's own create command, and
 * archives with damaged contents or unusual names are built with RawArchive and Scramble. Each
 * test works in its own TempDir, with "out" as the usual target of an extraction.
 */
#include "PakInterface.h"

#include "PakTestSupport.h"
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace Tesk;
using TeskTest::TempDir;

namespace
{

// An exit code of -1 means the tool could not be started through the pipe or did not end by a
// normal exit.
struct ToolResult
{
    int exitCode;
    std::string output;
};

ToolResult RunPak(const std::string& arguments)
{
    // Error output is joined to normal output, because popen hands back just the latter and the
    // tests look for error messages too.
    std::string command = std::string(TESK_TOOLS_DIR) + "/pak/pak " + arguments + " 2>&1";
    ToolResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char chunk[256];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        result.output.append(chunk, got);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be taken out of
    // it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell take spaces and backslashes as they are. The path itself must not
// hold a single quote.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

TEST(PakToolTest, CreateListExtractRoundTrip)
{
    TempDir dir;
    // The \r\n ending and the 0x89 bytes below would show up any text conversion on the way in or
    // out: the listing must count 7 bytes for this file.
    dir.Write("in/readme.txt", "hello\r\n");
    dir.Write("in/images/Title.png", std::string(3000, '\x89'));
    dir.Write("in/images/sub/empty.bin", "");
    std::string archive = dir.File("data.pak");

    ToolResult created = RunPak("create " + Quoted(archive) + " " + Quoted(dir.File("in")));
    ASSERT_EQ(created.exitCode, 0) << created.output;

    ToolResult listed = RunPak("list " + Quoted(archive));
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.output, "images\\Title.png 3000\nimages\\sub\\empty.bin 0\nreadme.txt 7\n");

    PakInterface pak;
    ASSERT_TRUE(pak.AddArchive(archive));
    // The name differs from the stored images\Title.png in letter case and slash, and must still
    // be found.
    PakFileHandle* handle = pak.Open("IMAGES/title.PNG", "rb");
    ASSERT_NE(handle, nullptr);
    std::string bytes(3000, '\0');
    // Asks for 4000 bytes where 3000 are stored. The read has to stop at the end of the entry, as
    // the buffer holds no more than 3000.
    EXPECT_EQ(pak.Read(bytes.data(), 1, 4000, handle), 3000);
    EXPECT_EQ(bytes, std::string(3000, '\x89'));
    pak.Close(handle);

    ToolResult extracted = RunPak("extract " + Quoted(archive) + " " + Quoted(dir.File("out")));
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("out/readme.txt")), "hello\r\n");
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("out/images/Title.png")), std::string(3000, '\x89'));
    // An empty file has no bytes to compare, so opening it is what proves that it was created.
    FILE* empty = fopen(dir.File("out/images/sub/empty.bin").c_str(), "rb");
    EXPECT_NE(empty, nullptr);
    if (empty != nullptr)
        fclose(empty);
}

TEST(PakToolTest, BadArchivesGiveOneLineAndExitCodeOne)
{
    TempDir dir;
    std::string good = TeskTest::RawArchive({{"a.txt", "abc"}});
    // From an empty file to a nearly whole one. Twelve bytes are the two header numbers (8), the
    // flag and length bytes (2) and "a." from the name, so the cut falls inside the name. The last
    // case lacks just the final content byte.
    const std::string cases[] = {"", "not an archive at all", TeskTest::Scramble(good.substr(0, 12)),
                                 TeskTest::Scramble(good.substr(0, good.size() - 1))};
    for (const std::string& bytes : cases)
    {
        std::string path = dir.Write("bad.pak", bytes);
        for (const char* command : {"list ", "extract "})
        {
            ToolResult result = RunPak(command + Quoted(path) + " " + Quoted(dir.File("out")));
            EXPECT_EQ(result.exitCode, 1) << command;
            ASSERT_FALSE(result.output.empty());
            // The first line break must be the last character, which means exactly one line was
            // printed.
            EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
        }
    }
    EXPECT_EQ(RunPak("list " + Quoted(dir.File("missing.pak"))).exitCode, 1);
    EXPECT_EQ(RunPak("frobnicate").exitCode, 1);
}

TEST(PakToolTest, ExtractRefusesNamesThatLeaveTheFolder)
{
    TempDir dir;
    // From "out" the stored name would lead to escaped.txt directly in the temporary folder, which
    // is where the test looks for it.
    std::string path =
        dir.Write("evil.pak", TeskTest::Scramble(TeskTest::RawArchive({{"..\\escaped.txt", "x"}})));
    ToolResult result = RunPak("extract " + Quoted(path) + " " + Quoted(dir.File("out")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(TeskTest::ReadFileBytes(dir.File("escaped.txt")).empty());
}

// Every stored name is checked before the first file is written: a bad name anywhere, a name given
// twice or two names differing only in letter case stop the whole extraction, each reported.
TEST(PakToolTest, ExtractChecksEveryNameBeforeWriting)
{
    TempDir dir;
    // Each case pairs the stored files with the messages expected. good.txt comes first, so
    // writing files while checking would leave it behind. The last case has two faults and expects
    // both messages, so checking goes on after the first one.
    const std::vector<std::pair<TeskTest::StoredFiles, std::vector<std::string>>> cases = {
        {{{"good.txt", "1"}, {"..\\escaped.txt", "2"}}, {"unsafe stored name: ..\\escaped.txt"}},
        {{{"good.txt", "1"}, {"Data\\A.txt", "2"}, {"data\\a.TXT", "3"}},
         {"names differ only in letter case: Data\\A.txt and data\\a.TXT"}},
        {{{"good.txt", "1"}, {"twice.txt", "2"}, {"twice.txt", "3"}, {"TWICE.txt", "4"}},
         {"name given twice: twice.txt", "names differ only in letter case: twice.txt and TWICE.txt"}},
    };
    for (const auto& [files, messages] : cases)
    {
        const std::string path = dir.Write("names.pak", TeskTest::Scramble(TeskTest::RawArchive(files)));
        ToolResult result = RunPak("extract " + Quoted(path) + " " + Quoted(dir.File("out")));
        EXPECT_EQ(result.exitCode, 1);
        for (const std::string& message : messages)
            EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        // Not even the target folder may have been created.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out"))) << result.output;
    }
}

// The longest stored name extracts: the temporary file beside it has a short name of its own.
TEST(PakToolTest, NamesUpToTheLimitExtract)
{
    TempDir dir;
    // 255 is the most that the one-byte length can state, and also the usual Linux limit for a
    // file name, so a temporary name made by adding to this one would be too long.
    const std::string longest(255, 'n');
    const std::string path =
        dir.Write("long.pak", TeskTest::Scramble(TeskTest::RawArchive({{longest, "xyz"}})));
    ToolResult result = RunPak("extract " + Quoted(path) + " " + Quoted(dir.File("out")));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("out/" + longest)), "xyz");
    // One entry in the folder means the temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")),
                            std::filesystem::directory_iterator()),
              1);
}

// Local names holding '\' are read as they stand; names differing only in case are refused with
// no archive written.
TEST(PakToolTest, CreateTakesLocalNamesAsTheyStandAndRefusesCaseTwins)
{
    TempDir dir;
    dir.Write("in/odd\\name.txt", "odd");
    const std::string archive = dir.File("odd.pak");
    ToolResult created = RunPak("create " + Quoted(archive) + " " + Quoted(dir.File("in")));
    ASSERT_EQ(created.exitCode, 0) << created.output;
    EXPECT_EQ(RunPak("list " + Quoted(archive)).output, "odd\\name.txt 3\n");

    // Needs a file system that tells letter case apart, or the second write would replace the
    // first file. The message names READ.ME first because 'E' sorts before 'e', whatever order the
    // files were written in.
    dir.Write("twins/Read.me", "1");
    dir.Write("twins/READ.ME", "2");
    const std::string refused = dir.File("twins.pak");
    ToolResult result = RunPak("create " + Quoted(refused) + " " + Quoted(dir.File("twins")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("names differ only in letter case: READ.ME and Read.me"), std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(refused));
}

} // namespace
