#include "CComputer.h"
#include "CodeLockSupport.h"
#include "PuzzleCodes.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The fixture's digit pictures are red 40 + 20 d over 0xC828; -1 for any other colour.
int DigitAt(PuzzleDriver& driver, int x, int y)
{
    for (std::uint32_t digit = 0; digit < 10; ++digit)
        if (ColourNear(driver.PixelAt(x, y), 0xFF00C828u | (40 + 20 * digit) << 16))
            return static_cast<int>(digit);
    return -1;
}

class ComputerTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"computer"};

    void SetUp() override { ASSERT_TRUE(mRig.driver.Hide("OFF")); }
    CComputer& Computer() { return mRig.As<CComputer>(); }
    void Type(const std::string& keys)
    {
        for (char key : keys)
            mRig.Click(std::string(1, key).c_str());
    }
    std::string Login() const
    {
        std::string text;
        for (int digit : PuzzleCodes::kComputerLogin)
            text += static_cast<char>('0' + digit);
        return text;
    }
    // Screen digits drawn, counted row by row until the first missing one.
    int DrawnScreenDigits()
    {
        int count = 0;
        while (count < CComputer::kScreenDigits &&
               DigitAt(mRig.driver, 70 + 17 * (count % 30), 70 + 27 * (count / 30)) ==
                   Computer().ScreenDigits()[static_cast<std::size_t>(count)])
            ++count;
        return count;
    }
};

} // namespace

TEST_F(ComputerTest, TheFixedDigitsStandInARandomFieldAndSpellTheBombCode)
{
    const auto& screen = Computer().ScreenDigits();
    std::array<int, 8> read{};
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = screen[static_cast<std::size_t>(PuzzleCodes::kComputerScreen[i].index)];
    EXPECT_EQ(read, PuzzleCodes::kBomb);
    int distinct[10] = {};
    for (int digit : screen)
    {
        ASSERT_GE(digit, 0);
        ASSERT_LE(digit, 9);
        ++distinct[digit];
    }
    for (int count : distinct)
        EXPECT_GT(count, 20);
    // Another game has another field around the same digits.
    CodeLockRig other("computer", 99);
    EXPECT_NE(other.As<CComputer>().ScreenDigits(), screen);
}

TEST_F(ComputerTest, AFifthDigitAndEnterWithThreeDigitsAreRejected)
{
    Type("12345");
    EXPECT_EQ(Computer().EnteredCount(), 0);
    EXPECT_EQ(mRig.Calls("sound computer_wrong").size(), 1u);
    EXPECT_EQ(mRig.Calls("sound computer_beep").size(), 5u);
    Type(Login().substr(0, 3) + "E");
    EXPECT_EQ(Computer().EnteredCount(), 0);
    EXPECT_EQ(mRig.Calls("sound computer_wrong").size(), 2u);
    Type("12R");
    EXPECT_EQ(Computer().EnteredCount(), 0);
    EXPECT_EQ(mRig.Calls("sound computer_wrong").size(), 3u);
    std::string wrong = Login();
    wrong[0] = wrong[0] == '9' ? '0' : static_cast<char>(wrong[0] + 1);
    Type(wrong + "E");
    EXPECT_EQ(mRig.Calls("sound computer_wrong").size(), 4u);
    mRig.Run(300);
    EXPECT_TRUE(mRig.Reports().empty());
}

TEST_F(ComputerTest, KeysShowWhilePressed)
{
    EXPECT_EQ(mRig.Object("E").mInvisible, 1);
    mRig.Press("E");
    EXPECT_EQ(mRig.Object("E").mInvisible, 0);
    mRig.Release();
    EXPECT_EQ(mRig.Object("E").mInvisible, 1);
}

TEST_F(ComputerTest, TheLoginSolvesTwoSecondsAfterEnterAndTheScreenFills)
{
    mRig.Run(1);
    Type(Login());
    mRig.Run(1);
    // The typed digits stand beside the badge: from 60 + 420 + 15, 14 apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DigitAt(mRig.driver, 495 + 14 * i, 300),
                  PuzzleCodes::kComputerLogin[static_cast<std::size_t>(i)])
            << i;
    Type("E");
    EXPECT_EQ(mRig.Calls("sound ").back(), "sound computer_ok");
    // Clicks are ignored meanwhile.
    Type("R1");
    EXPECT_EQ(Computer().EnteredCount(), 4);
    mRig.Run(199);
    EXPECT_TRUE(mRig.Reports().empty());
    mRig.Run(2);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_computer"});
    ASSERT_TRUE(Computer().IsSolved());
    // The screen view: one digit at first, a hundred a second, all 420 after 4.2 s.
    EXPECT_LE(DrawnScreenDigits(), 3);
    EXPECT_GE(DrawnScreenDigits(), 1);
    mRig.Run(100);
    EXPECT_NEAR(DrawnScreenDigits(), 102, 2);
    mRig.Run(320);
    EXPECT_EQ(DrawnScreenDigits(), CComputer::kScreenDigits);
    // The badge is gone.
    EXPECT_EQ(DigitAt(mRig.driver, 495, 300), -1);
}

TEST_F(ComputerTest, TheDeniedSignBlinksFourTimesASecondForTwoSeconds)
{
    Type("R");
    int shown = 0;
    int changes = 0;
    bool last = false;
    for (int frame = 0; frame < 250; ++frame)
    {
        mRig.Run(1);
        bool on = ColourNear(mRig.driver.PixelAt(420, 380), 0xFFE04040u);
        if (frame >= 200)
        {
            EXPECT_FALSE(on) << frame;
        }
        shown += on ? 1 : 0;
        changes += on != last ? 1 : 0;
        last = on;
    }
    EXPECT_NEAR(shown, 100, 3);
    EXPECT_EQ(changes, 8);
}

TEST_F(ComputerTest, NothingWhileOff)
{
    ASSERT_TRUE(mRig.driver.Show("OFF"));
    Type(Login() + "E");
    mRig.Run(300);
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    EXPECT_TRUE(mRig.Reports().empty());
    EXPECT_EQ(mRig.driver.PixelAt(420, 300), 0xFF000000u);
}
