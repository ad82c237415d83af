// A Graphics knows at its making whether it draws on the screen through the 3D device: only then do
// the rotated, stretched and 3D-only forms of the callers draw.
#include "DDImage.h"
#include "DisplayFixture.h"
#include "Graphics.h"
#include "MemoryImage.h"

#include <vector>

using namespace Tesk;
using DisplayTest::DisplayFixture;

namespace
{

// What a case's Graphics is made on. OwnSurface and NoSurface use the same DDImage and differ only
// in whether GenerateSurface has run.
enum class Destination
{
    Screen,
    OwnSurface,
    NoSurface,
    Memory,
    Null,
};

struct ScreenCase
{
    const char* name;
    bool display3D;
    Destination destination;
    bool expected;
};

class ScreenGraphics : public DisplayFixture
{
protected:
    // Runs once per case on the fixture's one display, so Init is repeated on the same object and
    // each call replaces the mode the previous case left.
    void SetUpDisplay(bool is3D)
    {
        app.mWidth = 64;
        app.mHeight = 48;
        // Set before Init, so that the display is set up in the mode the case asks for.
        display->mIs3D = is3D;
        ASSERT_EQ(display->Init(window, true), RESULT_OK) << display->mErrorString;
    }
};

TEST_F(ScreenGraphics, Reports3DOnlyForTheScreenOfADisplayDrawingThrough3D)
{
    const ScreenCase cases[] = {
        {"3D screen", true, Destination::Screen, true},
        {"2D screen", false, Destination::Screen, false},
        {"3D display, image with its own surface", true, Destination::OwnSurface, false},
        {"2D display, image with its own surface", false, Destination::OwnSurface, false},
        {"3D display, image without surface", true, Destination::NoSurface, false},
        {"3D display, memory image", true, Destination::Memory, false},
        {"3D display, no image", true, Destination::Null, false},
    };
    for (const ScreenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpDisplay(c.display3D);
        // 16 words fill the 4 by 4 images below exactly; SetBits gets only a pointer and the two
        // sizes, so they must agree with this count.
        const std::vector<std::uint32_t> pixels(16, 0xFF336699);
        DDImage ddImage(display);
        ddImage.SetBits(pixels.data(), 4, 4, true);
        MemoryImage memory(&app);
        memory.SetBits(pixels.data(), 4, 4, true);
        Image* image = nullptr;
        switch (c.destination)
        {
        case Destination::Screen:
            image = display->GetScreenImage();
            break;
        case Destination::OwnSurface:
            ASSERT_TRUE(ddImage.GenerateSurface());
            image = &ddImage;
            break;
        // No GenerateSurface here: the image holds only the bits from SetBits.
        case Destination::NoSurface:
            image = &ddImage;
            break;
        case Destination::Memory:
            image = &memory;
            break;
        // The image stays null, and the Graphics must still be constructible and report false.
        case Destination::Null:
            break;
        }
        Graphics g(image);
        EXPECT_EQ(g.mIs3D, c.expected);
        EXPECT_EQ(Graphics(g).mIs3D, c.expected) << "a copy keeps it";
    }
}

TEST_F(ScreenGraphics, TheFlagIsTakenWhenTheGraphicsIsMade)
{
    SetUpDisplay(true);
    Graphics made3D(display->GetScreenImage());
    // Changed without another Init, so the two Graphics differ only in when they were made: the
    // earlier keeps true, the later reads false.
    display->mIs3D = false;
    EXPECT_TRUE(made3D.mIs3D);
    EXPECT_FALSE(Graphics(display->GetScreenImage()).mIs3D);
    // Back to the mode Init ran with before the fixture tears the display down.
    display->mIs3D = true;
}

} // namespace
