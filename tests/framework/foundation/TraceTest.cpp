/*
 * Checks on real files in a temporary current folder that trace output moves on to a new numbered
 * file once the first holds enough characters.
 */
#include "Trace.h"

#include "Folders.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace Tesk;
using TeskTest::ReadFileBytes;
using TeskTest::TempDir;

namespace
{

TEST(TraceTest, FilesRotateAfterOneHundredThousandCharacters)
{
    TempDir dir;
    std::string oldFolder = Platform::GetCurrentFolder();
    ASSERT_TRUE(Platform::SetCurrentFolder(dir.Path()));
    std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(TraceLine(line.c_str()), 1000);
    EXPECT_EQ(ReadFileBytes(dir.File("trace1.txt")).size(), 100u * 1001u);
    // This line is still written whole to trace1.txt, 5 bytes with its line feed; the 0 returned
    // marks the changeover, and the next call starts trace2.txt.
    EXPECT_EQ(TraceLine("last"), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("trace1.txt")).size(), 100u * 1001u + 5u);
    EXPECT_EQ(TraceLine("second"), 6);
    EXPECT_EQ(ReadFileBytes(dir.File("trace2.txt")), "second\n");
    TraceFormat("%d-%s", 7, "no line feed");
    EXPECT_EQ(ReadFileBytes(dir.File("trace2.txt")), "second\n7-no line feed");
    Platform::SetCurrentFolder(oldFolder);
}

} // namespace
