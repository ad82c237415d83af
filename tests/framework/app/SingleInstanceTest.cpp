#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "InstanceLock.h"

namespace
{

class SingleInstanceTest : public ::testing::Test
{
protected:
    SingleInstanceTest()
    {
        window = TeskTest::AttachMainWindow(backend, first);
        first.mProductName = "SingleInstanceTest";
        first.CheckOtherInstance();
    }

    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase first;
    HWND window = nullptr;
};

} // namespace

TEST_F(SingleInstanceTest, ASecondInstanceExitsWithCodeZeroAndTheFirstIsRaised)
{
    EXPECT_EXIT(
        {
            Tesk::TeskAppBase second;
            second.mProductName = "SingleInstanceTest";
            second.CheckOtherInstance();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(backend.windows.RaiseCount(window), 0);
    first.ProcessStep(nullptr);
    EXPECT_EQ(backend.windows.RaiseCount(window), 1);
    first.ProcessStep(nullptr);
    EXPECT_EQ(backend.windows.RaiseCount(window), 1);
}

TEST_F(SingleInstanceTest, ASecondInstanceInScreenSaverModeStaysAndDoesNotNotify)
{
    Tesk::TeskAppBase second;
    second.mProductName = "SingleInstanceTest";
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
