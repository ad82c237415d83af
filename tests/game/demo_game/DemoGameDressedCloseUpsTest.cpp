// The gallery's close-ups the demo builder paints over their fixtures: every object of the fixture
// stands in the game's scene where the puzzle puts it, at its size, drawn from a painted picture
// rather than its plain frame; entered from the gallery, the shown pieces lie inside the screen
// and above the bottom band.
#include "DemoGame.h"

#include "CEventListener.h"
#include "CFlowersPuzzle.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

// Where the close-up's pieces are drawn.
enum class Drawn
{
    // Each shown object where it stands.
    Shown,
    // The puzzle hides every object and draws each where it stands.
    ByThePuzzle,
    // The puzzle hides every object and draws the flowers at its own places.
    AtTheFlowersPlaces,
};

struct Dressed
{
    const char* fixture;
    // The close-up's name in lower case: its scene is puzzle_<name>, its screen PUZZLE_<NAME>.
    const char* name;
    Drawn drawn = Drawn::Shown;
    // The start of the names of the pieces a press finds by their pixels, checked to take one at
    // their middle; null for none.
    const char* pressed = nullptr;
    // The objects the dressed copy puts elsewhere than the fixture, for the puzzle leaves their
    // places to the scene (a framed close-up keeps the puzzle's fixed places inside its plate).
    std::vector<std::string> moved = {};
};

const std::vector<std::string> kComputerMoved = {"1",
                                                 "2",
                                                 "3",
                                                 "4",
                                                 "5",
                                                 "6",
                                                 "7",
                                                 "8",
                                                 "9",
                                                 "0",
                                                 "R",
                                                 "E",
                                                 "BADGE",
                                                 "AG",
                                                 "AD",
                                                 "N1",
                                                 "N2",
                                                 "N3",
                                                 "TARGET_PATTERN"};
const std::vector<std::string> kTelescopeMoved = {"UU", "UP", "DU", "DP", "LU", "LP", "RU", "RP"};

// An object of a fixture and its first plain frame (a pixel map has no colour).
struct Plain
{
    std::string name;
    float x = 0;
    float y = 0;
    int w = 0;
    int h = 0;
    std::uint32_t colour = 0;
};

std::vector<Plain> ReadFixture(const std::string& fixture)
{
    std::ifstream in(std::string(TESK_PUZZLE_FIXTURES_DIR) + "/" + fixture + ".txt");
    std::vector<Plain> objects;
    int rowsLeft = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (rowsLeft > 0)
        {
            --rowsLeft;
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "object")
        {
            objects.emplace_back();
            words >> objects.back().name;
        }
        else if (keyword == "at" && !objects.empty())
            words >> objects.back().x >> objects.back().y;
        else if (keyword == "solid" && !objects.empty() && objects.back().w == 0)
        {
            std::string rgba;
            words >> objects.back().w >> objects.back().h >> rgba;
            const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(rgba, nullptr, 16));
            objects.back().colour = (value << 24) | (value >> 8);
        }
        else if (keyword == "pixels" && !objects.empty())
        {
            // Its rows are no keywords.
            int w = 0;
            words >> w >> rowsLeft;
            if (objects.back().w == 0)
            {
                objects.back().w = w;
                objects.back().h = rowsLeft;
            }
        }
    }
    return objects;
}

class DressedCloseUps : public testing::TestWithParam<Dressed>
{
protected:
    // The opening cut-scene is clicked away, as the player does, so that the game runs.
    static void SetUpTestSuite()
    {
        sGame = new DemoGame();
        sGame->PassTheIntro();
    }
    static void TearDownTestSuite()
    {
        delete sGame;
        sGame = nullptr;
    }

    static std::string Screen() { return "PUZZLE_" + DemoGameTest::InCase(GetParam().name, true); }
    static std::string Scene() { return std::string("puzzle_") + GetParam().name; }

    static DemoGame* sGame;
};

DemoGame* DressedCloseUps::sGame = nullptr;

TEST_P(DressedCloseUps, EachObjectIsAPaintedPictureWhereThePuzzlePutsIt)
{
    Tesk::KivFile scene(sGame->app.get(), Scene().c_str(), true);
    ASSERT_TRUE(scene.mLoaded);
    ASSERT_NE(scene.mSheet, nullptr);
    const Tesk::ScenePixels sheet = Tesk::ScenePixels::Of(scene.mSheet.get());
    const std::vector<Plain> fixture = ReadFixture(GetParam().fixture);
    // An unframed close-up shows its way back after the puzzle's own objects.
    std::size_t own = scene.mObjects.size();
    if (own == fixture.size() + 1)
    {
        --own;
        ASSERT_STREQ(scene.GetObjectName(static_cast<unsigned>(own)), "NAV_BACK");
        const Tesk::SceneObject& back = *scene.mObjects[own];
        // A passive one, which its puzzle leaves where it stands, is in the bottom band, where the
        // NAV_BACK record takes the press; any other in the top-right corner.
        if (back.IsPassive())
        {
            EXPECT_GT(back.mY, sGame->app->mHeight - 130);
        }
        else
        {
            EXPECT_EQ(back.mX, 1220.0f);
            EXPECT_EQ(back.mY, 50.0f);
        }
    }
    ASSERT_EQ(fixture.size(), own);
    for (unsigned i = 0; i < fixture.size(); ++i)
    {
        const Plain& plain = fixture[i];
        const Tesk::SceneObject& object = *scene.mObjects[i];
        ASSERT_EQ(scene.GetObjectName(i), plain.name);
        if (plain.w == 0)
            continue;
        const std::vector<std::string>& moved = GetParam().moved;
        if (std::find(moved.begin(), moved.end(), plain.name) == moved.end())
        {
            EXPECT_EQ(object.mX, plain.x) << plain.name;
            EXPECT_EQ(object.mY, plain.y) << plain.name;
        }
        ASSERT_EQ(scene.GetFrameWidth(object.mFrame), plain.w) << plain.name;
        ASSERT_EQ(scene.GetFrameHeight(object.mFrame), plain.h) << plain.name;
        const Tesk::FrameRect* rect = scene.GetFrameRect(object.mFrame);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < plain.h; ++y)
            for (int x = 0; x < plain.w; ++x)
                colours.insert(
                    sheet.bits[static_cast<std::size_t>(rect->y1 + y) * sheet.width + rect->x1 + x]);
        // A press finds an object by its pixels, those of alpha above 32: a piece's painted picture
        // takes one at its middle, as its plain frame did.
        if (GetParam().pressed != nullptr && plain.name.rfind(GetParam().pressed, 0) == 0)
        {
            const std::uint32_t middle =
                sheet.bits[static_cast<std::size_t>(rect->y1 + plain.h / 2) * sheet.width + rect->x1 +
                           plain.w / 2];
            EXPECT_GT(middle >> 24, 32u) << plain.name << " is clear at its middle";
        }
        // A painted picture is shaded; a small one at least is not its plain colour.
        if (plain.w * plain.h >= 400)
            EXPECT_GE(colours.size(), 8u) << plain.name << " keeps a plain frame";
        else
            EXPECT_TRUE(colours.size() > 1 || *colours.begin() != plain.colour)
                << plain.name << " keeps its plain frame";
    }
}

// Every close-up of the gallery, dressed by the builder or painted as a whole.
class GalleryCloseUps : public DressedCloseUps
{
};

TEST_P(GalleryCloseUps, ShownPiecesLieInsideTheScreenAboveTheBottomBand)
{
    DemoGame& game = *sGame;
    game.Enter("GALLERY");
    game.Enter(Screen().c_str());
    ASSERT_EQ(game.ActiveScreen(), Screen());
    Tesk::ScreenRecord& screen = game.Screen(Screen().c_str());
    ASSERT_NE(screen.mPuzzle, nullptr);
    const Tesk::KivFile& scene = *screen.mScene;
    const int width = game.app->mWidth;
    const int height = game.app->mHeight;
    // A framed close-up's pieces lie on its plate, which the frame centres on the screen.
    const Tesk::Image* plate = scene.mBackground.get();
    const bool framed = plate != nullptr && (plate->GetWidth() < width || plate->GetHeight() < height);
    if (framed)
    {
        EXPECT_EQ(scene.mOriginX * 2 + plate->GetWidth(), width);
        EXPECT_GE(scene.mOriginY, 0);
    }
    int pieces = 0;
    // A piece's box on the screen; whether the player presses it.
    auto lies = [&](const std::string& name, float left, float top, int w, int h, bool pressed) {
        ++pieces;
        EXPECT_TRUE(left >= 0 && top >= 0 && left + w <= width && top + h <= height)
            << name << " at " << left << ", " << top << " (" << w << " x " << h << ")";
        // What the player presses stays clear of the band, where a press leads back; a fixed
        // picture (the mechanism's lever) may stand on it.
        EXPECT_FALSE(pressed && screen.mPuzzle->IsInBottomPanel(static_cast<int>(top + h)))
            << name << " reaches the band";
    };
    if (GetParam().drawn == Drawn::AtTheFlowersPlaces)
    {
        // Three petals 30 pixels around each place, the pot below and left of it.
        const Tesk::SceneObject* petal = scene.FindObject("FLOWER_1");
        const Tesk::SceneObject* pot = scene.FindObject("POT");
        ASSERT_TRUE(petal != nullptr && pot != nullptr);
        const int reach =
            30 + std::max(scene.GetFrameWidth(petal->mFrame), scene.GetFrameHeight(petal->mFrame)) / 2;
        const int potWidth = scene.GetFrameWidth(pot->mFrame);
        const int potHeight = scene.GetFrameHeight(pot->mFrame);
        for (int i = 0; i < 20; ++i)
        {
            const int x = CFlowersPuzzle::FlowerX(i) + static_cast<int>(scene.mOriginX);
            const int y = CFlowersPuzzle::FlowerY(i) + static_cast<int>(scene.mOriginY);
            const int left = std::min(x - reach, x - 20 - potWidth / 2);
            const int bottom = std::max(y + reach, y + 20 + potHeight / 2);
            lies("flower " + std::to_string(i), left, y - reach, x + reach - left, bottom - (y - reach),
                 true);
        }
    }
    for (unsigned i = 0; i < scene.mObjects.size() && GetParam().drawn != Drawn::AtTheFlowersPlaces; ++i)
    {
        const Tesk::SceneObject& object = *scene.mObjects[i];
        const std::string name = scene.GetObjectName(i);
        const int w = scene.GetFrameWidth(object.mFrame);
        const int h = scene.GetFrameHeight(object.mFrame);
        // The walls and floors behind the pieces; the RESET button and front hedges that the board
        // puzzles keep in the band; the pick, whose handle the puzzle rests off the left edge.
        const bool drawn =
            GetParam().drawn == Drawn::ByThePuzzle || (object.mHidden == 0 && object.mInvisible == 0);
        if (!drawn || w >= width || name.find("GROUND") != std::string::npos ||
            name.find("FLOOR") != std::string::npos || name.rfind("OK", 0) == 0 ||
            name.rfind("FRONT", 0) == 0 || name == "picklock")
            continue;
        const float left = object.mX - w / 2.0f + scene.mOriginX;
        const float top = object.mY - h / 2.0f + scene.mOriginY;
        if (framed && name.rfind("STATIC_", 0) != 0 && name != "WALL")
        {
            EXPECT_TRUE(left >= scene.mOriginX && top >= scene.mOriginY &&
                        left + w <= scene.mOriginX + plate->GetWidth() &&
                        top + h <= scene.mOriginY + plate->GetHeight())
                << name << " lies off the plate at " << left << ", " << top;
        }
        // The beetle's pieces are scattered by the puzzle at random, not placed by the close-up;
        // a passive object is never pressed.
        lies(name, left, top, w, h,
             name.rfind("STATIC_", 0) != 0 && name.rfind("PIECE_", 0) != 0 && !object.IsPassive());
    }
    EXPECT_GT(pieces, 0);
}

const std::vector<Dressed> kDressed = {
    Dressed{"barndoor", "barndoor"},
    Dressed{"beetle", "beetle"},
    Dressed{"BookSwap", "bookswap", Drawn::Shown, "1"},
    Dressed{"bricks", "bricks"},
    Dressed{"bug", "bug"},
    Dressed{"chain", "chain"},
    Dressed{"colorswap", "colorswap", Drawn::ByThePuzzle, "1"},
    Dressed{"computer", "computer", Drawn::Shown, nullptr, kComputerMoved},
    Dressed{"diskjigsaw", "diskjigsaw"},
    Dressed{"elock", "elock"},
    Dressed{"maze", "maze"},
    Dressed{"MechanismFX", "mechanism"},
    Dressed{"picklock", "picklock"},
    Dressed{"piano", "piano"},
    Dressed{"ring", "ring"},
    Dressed{"safe", "safe"},
    Dressed{"safe1", "safe1"},
    Dressed{"sokoban", "sokoban"},
    Dressed{"spider", "spider"},
    Dressed{"suitcase", "suitcase"},
    Dressed{"switch", "switch"},
    Dressed{"telescope", "telescope", Drawn::Shown, nullptr, kTelescopeMoved},
    Dressed{"tiles", "tiles"},
    Dressed{"tvpanel", "tvpanel"},
    Dressed{"uv_lamp", "uv_lamp"},
    Dressed{"valves", "valves", Drawn::Shown, "v"},
    Dressed{"colorspiders", "colorspiders", Drawn::Shown, "B"},
    Dressed{"flowers", "flowers", Drawn::AtTheFlowersPlaces},
    Dressed{"gears", "gears", Drawn::ByThePuzzle, "GEAR_"},
    Dressed{"keypadlock", "keypadlock", Drawn::Shown, "b_"},
    Dressed{"PictureTurn", "pictureturn", Drawn::Shown, "PIC"},
    Dressed{"lock1", "lock1", Drawn::ByThePuzzle, "BULLET"},
    Dressed{"lock2", "lock2", Drawn::ByThePuzzle, "BULLET"}};

// Every close-up of the gallery: the dressed ones, and those whose pieces stand on a picture of the
// whole close-up rather than on a dressed copy of their fixture.
std::vector<Dressed> EveryCloseUp()
{
    std::vector<Dressed> all = kDressed;
    for (const char* name : {"scales"})
        all.push_back(Dressed{name, name});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Gallery, DressedCloseUps, testing::ValuesIn(kDressed),
                         [](const testing::TestParamInfo<Dressed>& info) {
                             return std::string(info.param.fixture);
                         });

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryCloseUps, testing::ValuesIn(EveryCloseUp()),
                         [](const testing::TestParamInfo<Dressed>& info) {
                             return std::string(info.param.name);
                         });

// Holds an arrow of the telescope as the player does, long enough for the view to reach the edge
// it pans to, and lets go.
void HoldArrow(DemoGame& game, const Tesk::KivFile& scene, const char* arrow)
{
    const Tesk::SceneObject* button = scene.FindObject(arrow);
    ASSERT_NE(button, nullptr) << arrow;
    const int x = scene.mOriginX + static_cast<int>(button->mX);
    const int y = scene.mOriginY + static_cast<int>(button->mY);
    game.Screens().MouseMove(x, y);
    game.Screens().MouseDown(x, y, 1);
    // 150 pixels a second: 12 seconds cross the whole 2000 pixels.
    for (int update = 0; update < 120; ++update)
        game.player->Update(10.0f);
    game.Screens().MouseUp(x, y, 1);
}

// The telescope's scene cuts its view to the eyepiece: panned to two opposite corners, no pixel
// beside or below the 640 x 480 view changes, while the view itself does.
TEST(TelescopeCloseUp, ThePannedViewShowsOnlyInsideTheEyepiece)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_TELESCOPE");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_TELESCOPE");
    const Tesk::KivFile& scene = *game.Screen("PUZZLE_TELESCOPE").mScene;
    const Tesk::SceneObject* wall = scene.FindObject("WALL");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->mImage, nullptr);
    const float halfWidth = static_cast<float>(wall->mImage->GetWidth() / 2);
    const float halfHeight = static_cast<float>(wall->mImage->GetHeight() / 2);
    // Two ways round that never pass the spot that solves it (the close-up would be left).
    const std::pair<const char*, const char*> holds[] = {{"RU", "DU"}, {"UU", "LU"}};
    const std::pair<float, float> corners[] = {{640 - halfWidth, 480 - halfHeight}, {halfWidth, halfHeight}};
    std::vector<std::vector<std::uint32_t>> frames;
    for (int i = 0; i < 2; ++i)
    {
        HoldArrow(game, scene, holds[i].first);
        HoldArrow(game, scene, holds[i].second);
        ASSERT_EQ(game.ActiveScreen(), "PUZZLE_TELESCOPE");
        EXPECT_EQ(wall->mX, corners[i].first);
        EXPECT_EQ(wall->mY, corners[i].second);
        Tesk::MemoryImage picture = game.DrawFrame();
        frames.emplace_back(picture.GetBits(), picture.GetBits() + picture.GetWidth() * picture.GetHeight());
        DemoGameTest::WriteShot(picture, std::string(TESK_TEST_OUTPUT_DIR) + "/telescope-panned-" +
                                             std::to_string(i + 1) + ".png");
    }
    const int width = game.app->mWidth;
    const int height = game.app->mHeight;
    const int left = scene.mOriginX;
    const int top = scene.mOriginY;
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (frames[0][i] == frames[1][i])
                continue;
            const bool inside = x >= left && x < left + 640 && y >= top && y < top + 480;
            ++(inside ? changedInside : changedOutside);
        }
    EXPECT_GT(changedInside, 640 * 480 / 2);
    EXPECT_EQ(changedOutside, 0);
}

} // namespace
