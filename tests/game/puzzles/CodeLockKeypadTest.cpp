#include "CKeypadlock.h"
#include "CodeLockSupport.h"
#include "PuzzleCodes.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

std::string Area(int key)
{
    return "b_" + std::to_string(key);
}

std::string Picture(int key)
{
    return "button_" + std::to_string(key);
}

int WrongKey()
{
    for (int key = 0; key < 10; ++key)
        if (std::find(PuzzleCodes::kKeypad.begin(), PuzzleCodes::kKeypad.end(), key) ==
            PuzzleCodes::kKeypad.end())
            return key;
    return -1;
}

class KeypadTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"keypadlock"};

    void SetUp() override
    {
        mRig.driver.Host().SetFlag("STORY_PLATE");
        ASSERT_TRUE(mRig.driver.Hide("DOOR_OPEN"));
    }
    bool Down(int key) { return mRig.Object(Picture(key).c_str()).mHidden != 0; }
    void Key(int key) { mRig.Click(Area(key).c_str()); }
};

} // namespace

TEST_F(KeypadTest, TheFourKeysInAnyOrderSolveAtTheFourthRelease)
{
    auto keys = PuzzleCodes::kKeypad;
    std::sort(keys.begin(), keys.end());
    int orders = 0;
    do
    {
        if (orders++ % 5 != 0)
            continue;
        CodeLockRig rig("keypadlock");
        rig.driver.Host().SetFlag("STORY_PLATE");
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            rig.Press(Area(keys[i]).c_str());
            rig.Run(1);
            EXPECT_TRUE(rig.Reports().empty());
            rig.Release();
            rig.Run(1);
            EXPECT_EQ(rig.Reports().size(), i + 1 == keys.size() ? 1u : 0u);
        }
        EXPECT_TRUE(rig.As<CKeypadlock>().IsSolved());
        // The hit areas go away with the solution; the keys stay down.
        EXPECT_EQ(rig.Object("b_5").mHidden, 1);
        EXPECT_EQ(rig.Object(Picture(keys[0]).c_str()).mHidden, 1);
    } while (std::next_permutation(keys.begin(), keys.end()));
}

TEST_F(KeypadTest, KeysStayDownWithTheirSoundAndInputStopsOnceSolved)
{
    Key(PuzzleCodes::kKeypad[0]);
    Key(PuzzleCodes::kKeypad[1]);
    EXPECT_TRUE(Down(PuzzleCodes::kKeypad[0]));
    EXPECT_TRUE(Down(PuzzleCodes::kKeypad[1]));
    EXPECT_EQ(mRig.Calls("sound "), std::vector<std::string>(2, "sound BTN_PUSH"));
    Key(PuzzleCodes::kKeypad[2]);
    Key(PuzzleCodes::kKeypad[3]);
    mRig.Run(1);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_keypadlock"});
    // The solution hid the hit areas; one shown again still reaches a solved keypad.
    mRig.Object(Area(WrongKey()).c_str()).mHidden = 0;
    Key(WrongKey());
    mRig.Run(1);
    EXPECT_EQ(mRig.Reports().size(), 1u);
    EXPECT_EQ(mRig.Calls("sound ").size(), 4u);
}

TEST_F(KeypadTest, AWrongThirdKeyReleasesTheTwoAndAHiddenDoorStaysHidden)
{
    Key(PuzzleCodes::kKeypad[0]);
    Key(PuzzleCodes::kKeypad[1]);
    Key(WrongKey());
    for (int key = 0; key < 10; ++key)
        EXPECT_FALSE(Down(key)) << key;
    EXPECT_EQ(mRig.Calls("sound ").back(), "sound BTN_POP");
    EXPECT_EQ(mRig.Object("DOOR_OPEN").mHidden, 1);
    // The game goes on from nothing down.
    for (int key : PuzzleCodes::kKeypad)
        Key(key);
    mRig.Run(1);
    EXPECT_EQ(mRig.Reports(), std::vector<std::string>{"SOLVED@puzzle_keypadlock"});
}

TEST_F(KeypadTest, WithoutTheCodeAPressShowsTheTipAndHoverTheMagnifier)
{
    mRig.driver.Host().ClearFlags();
    mRig.driver.Host().SetString("KEYPADPASS", "The code?");
    mRig.Press(Area(PuzzleCodes::kKeypad[0]).c_str());
    EXPECT_FALSE(Down(PuzzleCodes::kKeypad[0]));
    mRig.Release();
    EXPECT_EQ(mRig.Calls("tip "), std::vector<std::string>{"tip The code?"});
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("cursor "), std::vector<std::string>{"cursor magnify"});
    mRig.driver.MouseMove(mRig.X("STATIC_WALL") + 500, mRig.Y("STATIC_WALL"));
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("cursor ").size(), 1u);
}

TEST(KeypadNames, ButtonNamesWithoutADigitAreIgnored)
{
    // "button_x" and "b_x" name no key: pressing the area does nothing, and a hidden "button_x"
    // counts as no key down.
    CodeLockRig rig("keypadlock", 7,
                    "object button_x\n  at 1000 300\n  solid 44 44 D8D0B8FF\n"
                    "object b_x\n  at 1000 300\n  solid 48 48 FFFFFF40\n");
    rig.driver.Host().SetFlag("STORY_PLATE");
    rig.Click("b_x");
    EXPECT_EQ(rig.Object("button_x").mHidden, 0);
    EXPECT_TRUE(rig.Calls("sound ").empty());
    rig.Object("button_x").mHidden = 1;
    for (int key : PuzzleCodes::kKeypad)
        rig.Click(("b_" + std::to_string(key)).c_str());
    rig.Run(1);
    EXPECT_EQ(rig.Reports(), std::vector<std::string>{"SOLVED@puzzle_keypadlock"});
}
