/*
 * Checks the leak tracker through the text report it writes. The fixture moves the process into a
 * temporary folder and records addresses of its own slots as pretend allocations; a test then
 * writes the report and compares what follows the dated first line. The table and the enable flag
 * are global, so teardown removes the addresses again and goes back to the old folder.
 */
#include "LeakTracker.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Tesk;
using TeskTest::ReadFileBytes;
using TeskTest::TempDir;

namespace
{

// Runs in a fresh working folder, where the report is written, with an empty table.
class LeakTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(mOldFolder, sizeof(mOldFolder)), nullptr);
        ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // The list still holds addresses a test has already removed, so removing one twice has to
        // be harmless.
        for (void* address : mAddresses)
            LeakTrackerRemove(address);
        // Nothing of the test is left for the report written at exit.
        gLeakReportEnabled = false;
        EXPECT_EQ(chdir(mOldFolder), 0);
    }
    void Add(int size, const char* file, int line)
    {
        // Neighbouring slots give rising addresses, so the order of the calls is the address order
        // the report must show. There are eight slots, hence at most eight calls per test.
        void* address = &mSlots[mAddresses.size()];
        mAddresses.push_back(address);
        LeakTrackerAdd(address, size, file, line);
    }
    std::string ReadReport() { return ReadFileBytes(mFolder.File("mem_leaks.txt")); }
    // The report without its first line, which carries the local time.
    std::string ReportBody()
    {
        std::string report = ReadReport();
        EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
        size_t firstLine = report.find("\r\n");
        return firstLine == std::string::npos ? report : report.substr(firstLine + 2);
    }

    TempDir mFolder;
    char mOldFolder[4096] = {};
    char mSlots[8] = {};
    std::vector<void*> mAddresses;
};

TEST_F(LeakTrackerTest, ReportListsLiveAllocationsInAddressOrder)
{
    Add(1, "a.cpp", 10);
    Add(0, "b.cpp", 20);
    Add(1499, "c.cpp", 30);
    // Removing null must leave the three records alone. Their sizes give 1 + 0 + 1499 = 1500.
    LeakTrackerRemove(nullptr);
    WriteLeakReport();
    EXPECT_EQ(ReportBody(), "\r\n"
                            "a.cpp(10) : Leak 1 byte\r\n"
                            "b.cpp(20) : Leak 0 byte\r\n"
                            "c.cpp(30) : Leak 1499 bytes\r\n"
                            "-----------------------------------------------------------\r\n"
                            "Total Unfreed: 1500 bytes (1KB)\r\n\r\n");
}

TEST_F(LeakTrackerTest, FreedAllocationsLeaveAnEmptyReport)
{
    Add(2, "a.cpp", 1);
    LeakTrackerRemove(mAddresses.back());
    // Teardown of an earlier test lowers this flag, yet it is up after one add and one remove.
    EXPECT_TRUE(gLeakReportEnabled);
    WriteLeakReport();
    EXPECT_EQ(ReportBody(), "\r\n-----------------------------------------------------------\r\n"
                            "Total Unfreed: 0 bytes (0KB)\r\n\r\n");
}

TEST_F(LeakTrackerTest, SecondRecordOfAnAddressReplacesTheFirstAndLongNamesAreCut)
{
    std::string longName(300, 'n');
    Add(5, "old.cpp", 1);
    // Same address, so the line for old.cpp must be gone. Of the 300 letters 259 remain.
    LeakTrackerAdd(mAddresses.back(), 2, longName.c_str(), 7);
    WriteLeakReport();
    std::string expected = "\r\n" + std::string(259, 'n') + "(7) : Leak 2 bytes\r\n";
    EXPECT_EQ(ReportBody().substr(0, expected.size()), expected);
}

} // namespace
