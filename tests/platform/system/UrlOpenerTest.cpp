/*
 * Runs XdgUrlOpener on a small shell script that records its arguments, and checks that the
 * address arrives whole and that a missing program is reported. The child writes its file in its
 * own time, so the test polls for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "TempDir.h"
#include "UrlOpener.h"

namespace
{

// Waits up to five seconds for a file the opener's child writes.
std::string WaitForFile(const std::string& path)
{
    // The script's output ends in a newline, so text without one may be half written. After 500
    // waits of 10 ms, whatever is there is returned.
    for (int i = 0; i < 500; ++i)
    {
        std::string text = TeskTest::ReadFileBytes(path);
        if (!text.empty() && text.back() == '\n')
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TeskTest::ReadFileBytes(path);
}

} // namespace

TEST(UrlOpenerTest, TheAddressIsOneArgumentAndNoShellReadsIt)
{
    TeskTest::TempDir dir;
    std::string out = dir.File("args.txt");
    std::string script =
        dir.Write("opener.sh", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + out + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    // A shell would act on the semicolon, the bar and $(id). Had one read the address, touch would
    // have made the file whose absence is checked below.
    std::string url = "https://example.test/?a=1;touch " + dir.File("made") + "&b=$(id)|x";
    Platform::XdgUrlOpener opener(script);
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForFile(out), "1|" + url + "\n");
    EXPECT_NE(access(dir.File("made").c_str(), F_OK), 0);
}

TEST(UrlOpenerTest, AMissingOpenerIsAFailure)
{
    Platform::XdgUrlOpener opener("/nonexistent/opener-program");
    EXPECT_FALSE(opener.Open("https://example.test/"));
}

TEST(UrlOpenerTest, TheDesktopsOpenerIsTheDefault)
{
    EXPECT_NE(dynamic_cast<Platform::XdgUrlOpener*>(&Platform::GetUrlOpener()), nullptr);
}
