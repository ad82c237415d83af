// The demo's credits box (Options > Credits) in the real game, with its texts, logo and fonts: from
// the end of its hold until it closes by itself the roll always shows something in its band, so a
// player never watches an empty box. The frames are written as PNG under the test output folder
// (demo-game-credits/).
#include "DemoGame.h"
#include "DemoGameRun.h"

#include "BigMessage.h"
#include "Graphics.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

const std::string kCreditShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-credits";

Tesk::MemoryImage DrawBox(Tesk::BigMessage& box, float progress)
{
    box.mCreditsProgress = progress;
    Tesk::MemoryImage image;
    image.Create(1280, 800);
    Tesk::Graphics g(&image);
    box.Draw(&g);
    return image;
}

} // namespace

TEST(DemoGameCredits, TheRollShowsSomethingUntilTheBoxClosesByItself)
{
    std::filesystem::remove_all(kCreditShots);
    std::filesystem::create_directories(kCreditShots);
    DemoProgram program;
    DemoGameRun app;
    ASSERT_TRUE(app.StartAndRunUntil([&] { return app.Menu() != nullptr; })) << "the main menu never showed";
    Tesk::BigMessage box(&app, app.GetString("CREDITS_TEXT"), app.GetString("CREDITS_HEADER"), false, true,
                         false, false);
    box.mFade = 0;
    ASSERT_NE(box.mCreditsLogo, nullptr) << "the demo has no logo for its credits";
    // An ended roll draws nothing: the box alone.
    Tesk::MemoryImage empty = DrawBox(box, 1);
    const std::size_t count = 1280u * 800u;
    // Every half second from the end of the hold (0.05) to the box's end (0.7).
    for (int step = 5; step < 70; ++step)
    {
        const float progress = static_cast<float>(step) / 100;
        Tesk::MemoryImage frame = DrawBox(box, progress);
        int shown = 0;
        for (std::size_t i = 0; i < count; ++i)
            shown += frame.GetBits()[i] != empty.GetBits()[i] ? 1 : 0;
        if (step % 5 == 0)
        {
            EXPECT_TRUE(DemoGameTest::WriteShot(frame, kCreditShots + "/roll_" + std::to_string(step) + ".png"));
        }
        EXPECT_GT(shown, 300) << "the roll shows nothing at " << (step - 5) / 2.0 << " s past its hold";
    }
}
