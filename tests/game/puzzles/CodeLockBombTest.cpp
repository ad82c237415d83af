#include "CBomb.h"
#include "CodeLockSupport.h"
#include "PuzzleCodes.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The fixture's digit pictures are red 40 + 20 d; -1 for any other colour.
int DigitOfColour(std::uint32_t pixel, std::uint32_t greenBlue)
{
    for (std::uint32_t digit = 0; digit < 10; ++digit)
        if (ColourNear(pixel, 0xFF000000u | (40 + 20 * digit) << 16 | greenBlue))
            return static_cast<int>(digit);
    return -1;
}

class BombTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"bomb"};

    void SetUp() override
    {
        mRig.driver.Host().SetFlag("BOMB_PASS");
        mRig.driver.Host().SetString("BOMBCODE", "No code yet.");
    }
    CBomb& Bomb() { return mRig.As<CBomb>(); }
    void Type(const std::array<int, 8>& digits)
    {
        for (int digit : digits)
            mRig.Click(std::to_string(digit).c_str());
    }
    // The clock as drawn: four digits and whether the colon shows ("60:00", "59 59").
    std::string ShownClock()
    {
        const int xs[5] = {592, 618, 638, 658, 684};
        std::string text;
        for (int i = 0; i < 5; ++i)
        {
            std::uint32_t pixel = mRig.driver.PixelAt(xs[i], 150);
            if (i == 2)
                text += ColourNear(pixel, 0xFF28C8F0u) ? ':' : ' ';
            else
            {
                int digit = DigitOfColour(pixel, 0xC828);
                text += digit >= 0 ? static_cast<char>('0' + digit) : '?';
            }
        }
        return text;
    }
    std::string ShownRow()
    {
        std::string row;
        for (int place = 0; place < 8; ++place)
        {
            int x = 660 + 11 * place;
            int digit = DigitOfColour(mRig.driver.PixelAt(x, 260), 0x2828);
            bool under = ColourNear(mRig.driver.PixelAt(x, 270), 0xFFF0F0F0u);
            row += digit >= 0 ? static_cast<char>('0' + digit) : under ? '_' : '?';
        }
        return row;
    }
};

} // namespace

TEST_F(BombTest, ClockShowsSixtyMinutesThenFiftyNineFiftyNineAfterASecond)
{
    mRig.driver.Draw();
    EXPECT_EQ(ShownClock(), "60:00");
    mRig.driver.Frame(100.0f);
    EXPECT_EQ(Bomb().Clock(), 3599.0f);
    // The colon blinks with the half seconds of the clock: 7198 is even, so it shows.
    EXPECT_EQ(ShownClock(), "59:59");
    mRig.driver.Frame(50.0f);
    EXPECT_EQ(ShownClock(), "59 58");
    // Run out, it starts again from sixty minutes.
    mRig.driver.Frame(3598.5f * 100.0f);
    EXPECT_EQ(Bomb().Clock(), 3600.0f);
}

TEST_F(BombTest, EveryObjectIsInvisibleAndAPressedKeyShowsUntilRelease)
{
    for (const char* name : {"STATIC_BOMB", "5", "enter", "NEWSPAPER", "timer"})
        EXPECT_EQ(mRig.Object(name).mInvisible, 1) << name;
    mRig.Press("5");
    EXPECT_EQ(mRig.Object("5").mInvisible, 0);
    mRig.Release();
    EXPECT_EQ(mRig.Object("5").mInvisible, 1);
    EXPECT_EQ(mRig.Calls("sound "), std::vector<std::string>{"sound BTN_PUSH"});
}

TEST_F(BombTest, DigitsEnterFromTheRightAndEnterAfterThreeClears)
{
    mRig.Click("4");
    mRig.Click("0");
    mRig.Click("7");
    EXPECT_EQ(Bomb().Entered(), (std::array<int, 8>{-1, -1, -1, -1, -1, 4, 0, 7}));
    mRig.Run(1);
    EXPECT_EQ(ShownRow(), "_____407");
    mRig.Click("enter");
    EXPECT_EQ(Bomb().Entered(), (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));
    mRig.Click("9");
    mRig.Click("reset");
    EXPECT_EQ(Bomb().Entered().back(), -1);
    mRig.Run(1);
    EXPECT_EQ(ShownRow(), "________");
    EXPECT_TRUE(mRig.Reports().empty());
    EXPECT_EQ(mRig.Calls("sound ").size(), 6u);
}

TEST_F(BombTest, TheCodeSolvesAndHidesEverything)
{
    Type(PuzzleCodes::kBomb);
    mRig.Run(1);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_bomb"});
    EXPECT_TRUE(Bomb().IsSolved());
    EXPECT_EQ(mRig.Calls("sound ").back(), "sound computer_ok");
    EXPECT_EQ(mRig.Object("STATIC_BOMB").mHidden, 1);
    // Input is over.
    mRig.Press("1");
    EXPECT_EQ(mRig.Object("1").mInvisible, 1);
    mRig.Release();
    EXPECT_EQ(mRig.Reports().size(), 1u);
}

TEST_F(BombTest, WithoutThePassTheCodeIsWrongAndEveryPressShowsTheTip)
{
    mRig.driver.Host().ClearFlags();
    Type(PuzzleCodes::kBomb);
    mRig.Run(1);
    EXPECT_TRUE(mRig.Reports().empty());
    EXPECT_EQ(mRig.Calls("sound ").back(), "sound computer_wrong");
    EXPECT_EQ(Bomb().Entered(), (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(mRig.Calls("tip "), std::vector<std::string>(8, "tip No code yet."));
    EXPECT_EQ(ShownRow(), "________");
}

TEST_F(BombTest, AWrongCodeClearsTheRow)
{
    auto wrong = PuzzleCodes::kBomb;
    wrong[3] = (wrong[3] + 1) % 10;
    Type(wrong);
    EXPECT_EQ(mRig.Calls("sound ").back(), "sound computer_wrong");
    EXPECT_EQ(Bomb().Entered().back(), -1);
    Type(PuzzleCodes::kBomb);
    mRig.Run(1);
    EXPECT_EQ(mRig.Reports().size(), 1u);
}

TEST_F(BombTest, AfterSolvingItBlinksForFiveSecondsThenRacesDownWithBeeps)
{
    Type(PuzzleCodes::kBomb);
    // Four blinks a second: at 0.25 s WELLDONE and the clock show, at 0.5 s neither.
    mRig.driver.Frame(25.0f);
    EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(640, 480), 0xFF40F040u));
    EXPECT_EQ(ShownClock().size(), 5u);
    EXPECT_EQ(ShownClock().find('?'), std::string::npos) << ShownClock();
    mRig.driver.Frame(25.0f);
    EXPECT_EQ(mRig.driver.PixelAt(640, 480), 0xFF000000u);
    EXPECT_EQ(ShownClock(), "?? ??");
    // From 2 s on the laugh blinks instead.
    mRig.driver.Frame(175.0f);
    EXPECT_TRUE(ColourNear(mRig.driver.PixelAt(640, 480), 0xFFF04040u));
    // The clock stands for the five seconds.
    for (int i = 0; i < 274; ++i)
        mRig.driver.Frame(1.0f);
    EXPECT_EQ(Bomb().Clock(), 3600.0f);
    float clockAtFive = Bomb().Clock();
    EXPECT_TRUE(mRig.Calls("sound computer_beep").empty());

    int beeps = static_cast<int>(mRig.Calls("sound computer_beep").size());
    for (int i = 0; i < 300; ++i)
    {
        int before = static_cast<int>(Bomb().Clock() / 200);
        mRig.driver.Frame(1.0f);
        int after = static_cast<int>(Bomb().Clock() / 200);
        std::size_t heard = mRig.Calls("sound computer_beep").size();
        EXPECT_EQ(heard, static_cast<std::size_t>(beeps + (before != after ? 1 : 0)));
        beeps = static_cast<int>(heard);
    }
    EXPECT_LT(Bomb().Clock(), clockAtFive - 1000);
    EXPECT_GE(beeps, 6);
}

TEST_F(BombTest, AShownObjectThatIsNoKeyIsNotReadAsADigit)
{
    // Something else made visible before the pressed key is passed over; its name holds no digit.
    mRig.Press("5");
    mRig.Object("STATIC_BOMB").mInvisible = 0;
    mRig.Release();
    EXPECT_EQ(Bomb().Entered(), (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, 5}));
    EXPECT_EQ(mRig.Object("STATIC_BOMB").mInvisible, 1);
    mRig.Run(1);
    EXPECT_EQ(ShownRow(), "_______5");
}
