/*
 * Checks that one product runs once at a time: the fixture's application claims the product's
 * name, and a later one with the same name tells it so and exits with code 1. The first learns of
 * this through a notify message, handled in its next ProcessStep, where it raises its window.
 */
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "InstanceLock.h"
#include "PlatformFiles.h"

namespace
{

class SingleInstanceTest : public ::testing::Test
{
protected:
    SingleInstanceTest()
    {
        // The product name identifies the instance, so it is set before the check; the window is
        // there already, ready to be raised.
        window = TeskTest::AttachMainWindow(backend, first);
        first.mProductName = "SingleInstanceTest";
        first.CheckOtherInstance();
    }

    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase first;
    HWND window = nullptr;
};

} // namespace

TEST_F(SingleInstanceTest, ASecondInstanceSaysSoFailsAndTheFirstIsRaised)
{
    // The statement runs in a child process, so the exit ends the child and the first instance
    // lives on here. The notice therefore has to cross from one process to another.
    EXPECT_EXIT(
        {
            Tesk::TeskAppBase second;
            second.mProductName = "SingleInstanceTest";
            second.mTitle = "Second Copy";
            second.CheckOtherInstance();
        },
        ::testing::ExitedWithCode(1), "Second Copy is already running.");
    EXPECT_EQ(backend.windows.RaiseCount(window), 0);
    first.ProcessStep(nullptr);
    EXPECT_EQ(backend.windows.RaiseCount(window), 1);
    // A second step must find nothing more to do: one notice raises the window once.
    first.ProcessStep(nullptr);
    EXPECT_EQ(backend.windows.RaiseCount(window), 1);
}

TEST_F(SingleInstanceTest, ASecondInstanceInScreenSaverModeStaysAndDoesNotNotify)
{
    Tesk::TeskAppBase second;
    second.mProductName = "SingleInstanceTest";
    // With this off the check returns instead of exiting, although the first instance is still
    // running.
    second.mSingleInstance = false;
    second.CheckOtherInstance();
    first.ProcessStep(nullptr);
    EXPECT_EQ(backend.windows.RaiseCount(window), 0);
}

TEST_F(SingleInstanceTest, OnlyTheNotifyWithParameterZeroRaises)
{
    Tesk::TeskAppBase::WindowProc(window, first.mNotifyMessage, 1, 0);
    EXPECT_EQ(backend.windows.RaiseCount(window), 0);
    Tesk::TeskAppBase::WindowProc(window, first.mNotifyMessage, 0, 0);
    EXPECT_EQ(backend.windows.RaiseCount(window), 1);
}

TEST_F(SingleInstanceTest, ASecondInstanceWritesNoSettingsBeforeItEnds)
{
    Tesk::TeskAppBase probe;
    probe.mProductName = "SingleInstanceTest";
    const std::string settings = probe.GetSettingsPath();
    // Removes what an earlier run may have left, so that a file found at the end could come just
    // from the child below.
    Platform::DeleteFile(settings);
    EXPECT_EXIT(
        {
            Tesk::TeskAppBase second;
            second.mProductName = "SingleInstanceTest";
            second.mRegKey = "Quenrow\\SingleInstanceTest";
            second.mCommandLineParsed = true;
            second.mStartFolder.clear();
            second.Init();
        },
        ::testing::ExitedWithCode(1), "already running");
    std::string bytes;
    EXPECT_FALSE(Platform::ReadWholeFile(settings, &bytes, 4u << 20)) << "the second copy wrote the settings";
}
