// Web pages, the version of a file and the hardware-acceleration question at the end of a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DDInterface.h"
#include "HeadlessApp.h"
#include "PlatformSystem.h"
#include "ScopedUserHome.h"
#include "UrlOpener.h"

using namespace Tesk;

namespace
{

// Keeps the addresses instead of starting a browser. An address is recorded even when mStarts
// makes the call report failure, so the list shows what was tried, not what opened.
class RecordingOpener : public Platform::UrlOpener
{
public:
    bool Open(const std::string& url) override
    {
        mOpened.push_back(url);
        return mStarts;
    }
    std::vector<std::string> mOpened;
    bool mStarts = true;
};

// Runs the base class's failure handling first and then notes the address, so the tests see the
// failure without changing how it is treated.
class UrlApp : public TeskAppBase
{
public:
    void URLOpenFailed(const std::string& url) override
    {
        TeskAppBase::URLOpenFailed(url);
        mFailed.push_back(url);
    }
    std::vector<std::string> mFailed;
};

class OpenUrlTest : public ::testing::Test
{
protected:
    // The installed pointer refers to a member of the fixture, so the destructor takes it out
    // again before the opener goes.
    OpenUrlTest() { Platform::SetUrlOpener(&opener); }
    ~OpenUrlTest() override { Platform::SetUrlOpener(nullptr); }

    RecordingOpener opener;
    TeskTest::HeadlessBackend backend;
    UrlApp app;
};

} // namespace

TEST_F(OpenUrlTest, ThePendingAddressOpensOnce)
{
    EXPECT_TRUE(app.OpenURL("https://example.test/page", true));
    // The address is already pending, so the call succeeds without reaching the opener. Its false
    // does not undo the earlier wish to shut down afterwards.
    EXPECT_TRUE(app.OpenURL("https://example.test/page", false));
    EXPECT_EQ(opener.mOpened, std::vector<std::string>{"https://example.test/page"});
    EXPECT_TRUE(app.mURLPending);
    EXPECT_TRUE(app.mShutdownAfterURL) << "the repeated call changes nothing";
    EXPECT_EQ(app.mURLStartTick, backend.clock.NowMs());
}

TEST_F(OpenUrlTest, OnlyWebAddressesReachTheOpener)
{
    // The list covers other schemes, text that a program could take for an option, an address
    // without a host, one with a line break inside and an empty one. Starting with https is thus
    // not enough to be let through.
    const char* refused[] = {
        "file:///etc/passwd",       "javascript:alert(1)", "-h", "ftp://host/x", "http://",
        "https://ok.test/\nsecond", "mailto:a@b.test",     ""};
    for (const char* url : refused)
    {
        EXPECT_FALSE(app.OpenURL(url, false)) << url;
        EXPECT_FALSE(app.mURLPending) << url;
    }
    EXPECT_TRUE(opener.mOpened.empty());
    // Each refusal is also reported through URLOpenFailed, once per address.
    EXPECT_EQ(app.mFailed.size(), std::size(refused));

    // The scheme is recognised in capitals too, and the space and semicolon are neither escaped
    // nor cut.
    EXPECT_TRUE(app.OpenURL("HTTP://Example.test/a b;c", false));
    ASSERT_EQ(opener.mOpened.size(), 1u);
    EXPECT_EQ(opener.mOpened[0], "HTTP://Example.test/a b;c") << "passed on as one argument, unchanged";
}

TEST_F(OpenUrlTest, AnOpenerThatCannotStartFailsAtOnce)
{
    opener.mStarts = false;
    // The failure is reported before OpenURL returns, and nothing stays pending, so a later call
    // for the same address would start afresh.
    EXPECT_FALSE(app.OpenURL("http://example.test/", false));
    EXPECT_FALSE(app.mURLPending);
    EXPECT_EQ(app.mFailed, std::vector<std::string>{"http://example.test/"});
}

TEST(ProductVersionTest, OnlyTheProgramItselfHasAVersion)
{
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    EXPECT_EQ(app.mProductVersion, "1.0.0.0");
    // The version belongs to the running program's own path; other files and an empty path give an
    // empty string, not an error.
    EXPECT_EQ(app.GetProductVersion(Platform::GetProgramPath()), "1.0.0.0");
    EXPECT_EQ(app.GetProductVersion("/bin/sh"), "");
    EXPECT_EQ(app.GetProductVersion(""), "");
    // The start folder is kept without the closing slash that GetProgramFolder returns.
    EXPECT_EQ(app.mStartFolder + "/", Platform::GetProgramFolder());
}

namespace
{

class HardwareQuestionTest : public ::testing::Test
{
protected:
    // Ends an application whose 3D mode was switched this session; returns the stored "Is3D"
    // ("" when none).
    std::string EndRun(bool threeD, bool screenSaver)
    {
        {
            // The inner block matters: the question is asked and the answer stored while the
            // application is destroyed, so the settings can be read only after it.
            TeskAppBase app;
            app.mProductName = "HardwareQuestionProduct";
            app.mRegKey = "Tesk\\HardwareQuestion";
            app.mIsScreenSaver = screenSaver;
            app.mDDInterface = new DDInterface(&app);
            app.mDDInterface->mIs3D = threeD;
            app.m3DChangedThisSession = true;
        }
        // The text is copied into the returned string before the temporary store it came from is
        // gone.
        return mHome.StoredSettings("HardwareQuestionProduct").GetString("Is3D");
    }

    TeskTest::ScopedUserHome mHome;
    TeskTest::HeadlessBackend backend;
};

} // namespace

TEST_F(HardwareQuestionTest, ThreeDSwitchedOnIsKeptWhenTheAnswerIsYes)
{
    EXPECT_EQ(EndRun(true, false), "1");
    ASSERT_EQ(backend.windows.MessageBoxes().size(), 1u);
    const auto& box = backend.windows.MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(box.caption, L" Hardware Acceleration Confirmation");
    // A search limited to position 0 tests that the text starts with this sentence and leaves the
    // rest of the wording open.
    EXPECT_EQ(box.text.rfind(L"Hardware Acceleration was switched on during this session.\r\n", 0), 0u);
}

TEST_F(HardwareQuestionTest, With3DOffNothingIsAskedOrStored)
{
    EXPECT_EQ(EndRun(false, false), "");
    EXPECT_TRUE(backend.windows.MessageBoxes().empty());
}

TEST_F(HardwareQuestionTest, AStoredChoiceIsUpdatedWithoutAsking)
{
    // Both runs share one home, so the second finds the "1" stored by the first. It then replaces
    // it with "0" without a second question.
    EndRun(true, false);
    EXPECT_EQ(EndRun(false, false), "0");
    EXPECT_EQ(backend.windows.MessageBoxes().size(), 1u) << "only the first run asked";
}

TEST_F(HardwareQuestionTest, AScreenSaverAsksNothing)
{
    // Here 3D is on and was switched, just as in the run that does ask; the screen-saver flag
    // alone makes the difference.
    EXPECT_EQ(EndRun(true, true), "");
    EXPECT_TRUE(backend.windows.MessageBoxes().empty());
}
