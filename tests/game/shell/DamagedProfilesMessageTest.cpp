/*
 * Checks that the message naming damaged player files fits its box, by measuring what is really
 * drawn. The box is drawn once with the title alone and once with the text as well, and the bounds
 * of the pixels that differ are the bounds of the text. These are compared with the title, the OK
 * button and the width of the body. The limits come from a separate layout box, which also
 * measures words and is handed to the function that writes the message.
 */
#include "BigMessage.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "ProfileFaultsMessage.h"
#include "StoredPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Tesk::ProfileFileFault;

const std::string kMessageData = std::string(TESK_TEST_DATA_DIR) + "/../../data";
const std::string kMessageOutput = std::string(TESK_TEST_OUTPUT_DIR) + "/damaged_profiles";

class DamagedProfilesMessageTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    DamagedProfilesMessageTest()
    {
        // The game has to be started first, since the language file is loaded into its application
        // and replaces texts the fixture has set.
        Start();
        // The demo's own texts: its sentences are longer than the fixture's.
        EXPECT_TRUE(App().LoadLanguageFile((kMessageData + "/shell/lang.xml").c_str()));
        std::filesystem::create_directories(kMessageOutput);
    }

    // The box over an empty screen after its fade-in; written as name.png when named.
    std::vector<std::uint32_t> Drawn(const std::string& text, const std::string& title,
                                     const std::string& name = "")
    {
        Tesk::BigMessage box(&App(), text, title, false, false, false, false);
        // Ends the fade-in, so that two drawings differ by their text and not by their
        // transparency.
        box.Update(50);
        Tesk::MemoryImage screen;
        screen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&screen);
        box.Draw(&g);
        const std::size_t count = static_cast<std::size_t>(App().mWidth) * App().mHeight;
        std::vector<std::uint32_t> pixels(screen.GetBits(), screen.GetBits() + count);
        if (!name.empty())
        {
            EXPECT_TRUE(TeskTest::WritePngFile(kMessageOutput + "/" + name + ".png", pixels, App().mWidth,
                                               App().mHeight));
        }
        return pixels;
    }

    // The bounds {left, top, right, bottom} of the pixels in which two drawings differ.
    std::vector<int> Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        // The bounds start inside out, so equal drawings give a top of the screen's height and a
        // bottom of -1. Callers rely on this to notice that nothing was drawn. Both drawings must
        // have the same size, as the second is read at the indices of the first.
        std::vector<int> bounds{App().mWidth, App().mHeight, -1, -1};
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
            {
                // Pixels are stored row by row: at a width of 1280, index 1290 is x 10 in row 1.
                const int x = static_cast<int>(i) % App().mWidth;
                const int y = static_cast<int>(i) / App().mWidth;
                bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                          std::max(bounds[3], y)};
            }
        return bounds;
    }
};

std::vector<ProfileFileFault> Faults(ProfileFileFault::Fate fate, const std::vector<std::string>& names,
                                     const std::string& reason = "")
{
    std::vector<ProfileFileFault> faults;
    for (const std::string& name : names)
        faults.push_back(ProfileFileFault{name, fate, reason});
    return faults;
}

// Takes the first list by value and appends to it, so a chain of lists keeps its order: the
// removed files, then those not removed, then the unread ones.
std::vector<ProfileFileFault> operator+(std::vector<ProfileFileFault> a,
                                        const std::vector<ProfileFileFault>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file name of `length` characters, ".profile" included, each name of a table its own.
std::string LongName(std::size_t length, char letter)
{
    // ".profile" takes eight characters, so 37 gives 29 letters. A length below 8 would wrap
    // around, as the type is unsigned.
    return std::string(length - 8, letter) + ".profile";
}

} // namespace

// Names of every length, alone and many, in one fate and in all: the text stays inside the box,
// below its title and above its OK button, and no name is broken over two lines.
TEST_F(DamagedProfilesMessageTest, LongNamesAreShortenedSoThatTheMessageFitsItsBox)
{
    const std::string title = "Player files damaged";
    // This box is never drawn. It has the same title and flags as the drawn ones, so its measures
    // hold for them too.
    Tesk::BigMessage layout(&App(), "", title, false, false, false, false);
    const int bodyWidth = layout.BodyWidth();
    ASSERT_GT(bodyWidth, 0);
    // The widest name that fits a line of the box with its full stop, letter by letter.
    std::string atLimit = "m.profile";
    // Each round tries a name one letter longer, with its full stop, and keeps it if it fits. The
    // loop ends with the longest name that fits, and one more letter makes the shortest that does
    // not.
    while (layout.BodyTextWidth("m" + atLimit + ".") <= bodyWidth)
        atLimit = "m" + atLimit;
    const std::string overLimit = "m" + atLimit;

    const auto removed = ProfileFileFault::Removed;
    const auto notRemoved = ProfileFileFault::NotRemoved;
    const auto unread = ProfileFileFault::Unread;
    struct Case
    {
        const char* what;
        std::vector<ProfileFileFault> faults;
    };
    // The first three cases are used again by index after the loop, so their order must stay.
    const Case cases[] = {
        {"short", Faults(removed, {"1.profile", "2.profile"})},
        {"at the limit", Faults(removed, {atLimit})},
        {"one past the limit", Faults(removed, {overLimit})},
        {"37 characters", Faults(removed, {LongName(37, 'a')})},
        {"three of 37", Faults(removed, {LongName(37, 'a'), LongName(37, 'b'), LongName(37, 'c')})},
        {"many of 37", Faults(removed, {LongName(37, 'a'), LongName(37, 'b'), LongName(37, 'c'),
                                        LongName(37, 'd'), LongName(37, 'e')})},
        {"very long", Faults(removed, {LongName(255, 'W'), LongName(120, 'x')})},
        {"no extension", Faults(removed, {std::string(60, 'n')})},
        {"every fate",
         Faults(removed, {LongName(37, 'a'), LongName(40, 'b'), LongName(60, 'c'), "1.profile"}) +
             Faults(notRemoved, {LongName(37, 'd'), LongName(50, 'e')}, "cannot be deleted") +
             Faults(unread, {LongName(37, 'f'), LongName(37, 'g'), "2.profile", "3.profile"},
                    "larger than 4 MB")},
    };

    const std::vector<std::uint32_t> empty = Drawn("", title);
    // The two drawings differ by the title alone, so the lower bound of the difference is the
    // title's last row.
    const int titleBottom = Differences(Drawn("", ""), empty)[3];
    ASSERT_GE(titleBottom, 0) << "no title drawn";
    const int ok = layout.FindObjectIndex("OK_Unpressed copy");
    const int panel = layout.FindObjectIndex("OPTIONS_BG");
    ASSERT_GE(ok, 0);
    ASSERT_GE(panel, 0);
    // An object's position is its centre in scene coordinates: the origin moves it onto the
    // screen, and half the height leads up to the button's top edge.
    const int okTop = static_cast<int>(layout.mObjects[static_cast<std::size_t>(ok)]->mY) + layout.mOriginY -
                      layout.GetObjectHeight(static_cast<unsigned>(ok)) / 2;
    const int panelCentre =
        static_cast<int>(layout.mObjects[static_cast<std::size_t>(panel)]->mX) + layout.mOriginX;
    // The body is centred on the panel, with its left limit set three pixels further left.
    const int bodyLeft = panelCentre - bodyWidth / 2 - 3;

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string said = Tesk::DescribeProfileFaults(App(), c.faults, layout);
        SCOPED_TRACE(said);
        const std::vector<int> text = Differences(Drawn(said, title, std::string("box_") + c.what), empty);
        ASSERT_LE(text[1], text[3]) << "no text drawn";
        EXPECT_GT(text[1], titleBottom) << "the text runs over the title";
        EXPECT_LT(text[3], okTop) << "the text runs over the OK button";
        EXPECT_GE(text[0], bodyLeft);
        EXPECT_LE(text[2], bodyLeft + bodyWidth);

        // Each file named is one word no wider than a line, whole when it fits and else its start
        // and "...".
        int named = 0;
        for (const ProfileFileFault& fault : c.faults)
        {
            // The space in front makes the name start a word, so "1.profile" is not found inside a
            // longer name such as "11.profile". A name found neither whole nor by its first four
            // characters was left out of the message, and its checks are skipped.
            const bool whole = said.find(" " + fault.mFileName) != std::string::npos;
            if (!whole && said.find(" " + fault.mFileName.substr(0, 4)) == std::string::npos)
                continue;
            ++named;
            // A name no wider than a third of a line has to appear in full, however crowded the
            // message is.
            if (layout.BodyTextWidth(fault.mFileName) <= bodyWidth / 3)
            {
                EXPECT_TRUE(whole) << fault.mFileName << " was shortened";
            }
        }
        EXPECT_GE(named, 1) << "no file named";
        std::size_t at = 0;
        while ((at = said.find("...", at)) != std::string::npos)
        {
            // When no space comes before the dots, rfind gives npos, and adding 1 wraps it to 0,
            // the start of the text.
            const std::size_t wordStart = said.rfind(' ', at) + 1;
            std::size_t wordEnd = said.find(' ', at);
            if (wordEnd == std::string::npos)
                wordEnd = said.size();
            EXPECT_LE(layout.BodyTextWidth(said.substr(wordStart, wordEnd - wordStart)), bodyWidth);
            at += 3;
        }
    }
    EXPECT_EQ(Tesk::DescribeProfileFaults(App(), cases[0].faults, layout),
              App().GetString("PROFILE_SOME_CORRUPTED_TEXT") + " 1.profile, 2.profile.");
    // The widest fitting name must survive whole together with its full stop; the name one letter
    // longer must not appear in full.
    EXPECT_NE(Tesk::DescribeProfileFaults(App(), cases[1].faults, layout).find(" " + atLimit + "."),
              std::string::npos);
    EXPECT_EQ(Tesk::DescribeProfileFaults(App(), cases[2].faults, layout).find(overLimit), std::string::npos);
}
