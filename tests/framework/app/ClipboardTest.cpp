/*
 * Runs the edit clipboard through a headless backend and checks that copies and pastes reach its
 * window services, except during playback.
 */
#include "EditClipboard.h"
#include "HeadlessApp.h"

#include <gtest/gtest.h>

using namespace Tesk;

TEST(AppClipboardTest, EditFieldsReachTheWindowServicesClipboardThroughTheApplication)
{
    TeskTest::HeadlessBackend backend;
    {
        TeskAppBase app;
        ASSERT_EQ(GetEditClipboard(), &app);
        GetEditClipboard()->CopyToClipboard("caf\xe9");
        EXPECT_EQ(backend.windows.GetClipboardText(), "caf\xe9");
        // Length 12 keeps the zero inside the string; a plain literal would stop at it.
        backend.windows.SetClipboardText(std::string("first\0second", 12));
        EXPECT_EQ(app.GetClipboard(), "first") << "the text ends at its first zero";

        // A playback neither writes nor reads the live clipboard.
        app.mPlayingDemo = true;
        app.CopyToClipboard("replayed");
        EXPECT_EQ(backend.windows.GetClipboardText(), std::string("first\0second", 12));
        EXPECT_EQ(app.GetClipboard(), "");
        app.mPlayingDemo = false;
    }
    // Checked after the inner scope has destroyed the application.
    EXPECT_EQ(GetEditClipboard(), nullptr) << "the application takes its clipboard away with it";
}
