// The bottom band of a puzzle close-up (its lowest 130 pixels) belongs to the panel: a press there
// also runs the close-up's NAV_BACK and leaves for the gallery. Whatever a press takes in the
// turning and weighing close-ups of the gallery must lie above it, at any angle or swing, or
// taking it throws the player out of the puzzle.
#include "CBeetlePuzzle.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{

constexpr float kBandTop = PuzzleDriver::kHeight - 130;

class TurningPiecesTable : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TurningPiecesTable, NoPieceReachesTheBottomBandAtAnyAngle)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, GetParam()), 0);
    const Tesk::KivFile& scene = *driver.Scene(0);
    int pieces = 0;
    for (const auto& object : scene.mObjects)
    {
        if (object->mPuzzlePiece == 0)
            continue;
        ++pieces;
        // A turned square reaches its half diagonal below its centre.
        const float w = static_cast<float>(scene.GetFrameWidth(object->mFrame)) * object->mScale / 100;
        const float h = static_cast<float>(scene.GetFrameHeight(object->mFrame)) * object->mScale / 100;
        EXPECT_LE(object->mY + std::hypot(w, h) / 2, kBandTop) << scene.GetObjectName(object.get());
    }
    EXPECT_GT(pieces, 0);
}

INSTANTIATE_TEST_SUITE_P(Gallery, TurningPiecesTable, ::testing::Values("ring", "diskjigsaw", "PictureTurn"));

// A weight is taken by a press within 60 pixels of its place: its start places, its targets and
// the pans, which swing 75 * sin 15 degrees up and down and hold a weight 60 pixels above them.
TEST(ScalesPlaces, EveryPlaceOfAWeightIsTakenOnlyAboveTheBottomBand)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "scales"), 0);
    const Tesk::KivFile& scene = *driver.Scene(0);
    constexpr float kReach = 60;
    const float swing = 75 * std::sin(15 * std::numbers::pi_v<float> / 180);
    for (char number = '1'; number <= '5'; ++number)
        for (char kind : {'S', 'T'})
        {
            const std::string name{kind, number};
            const Tesk::SceneObject* place = scene.FindObject(name.c_str());
            ASSERT_NE(place, nullptr) << name;
            EXPECT_LE(place->mY + kReach, kBandTop) << name;
        }
    for (const char* pan : {"LEFT", "RIGHT"})
    {
        const Tesk::SceneObject* place = scene.FindObject(pan);
        ASSERT_NE(place, nullptr) << pan;
        EXPECT_LE(place->mHomeY + swing - 60 + kReach, kBandTop) << pan;
    }
}

// Other things a player presses or reads in the gallery's close-ups lie wholly above the band:
// the telescope's arrows, the bomb's newspaper, the arrow back of the close-ups whose RESET
// button sits in the band, and the colour spiders' web with its lowest nodes' glows.
struct BandObject
{
    const char* fixture;
    const char* object;
};

class AboveTheBandTable : public ::testing::TestWithParam<BandObject>
{
};

TEST_P(AboveTheBandTable, TheObjectEndsAboveTheBottomBand)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, GetParam().fixture), 0);
    const Tesk::KivFile& scene = *driver.Scene(0);
    const Tesk::SceneObject* object = scene.FindObject(GetParam().object);
    ASSERT_NE(object, nullptr);
    const float h = static_cast<float>(scene.GetFrameHeight(object->mFrame)) * object->mScale / 100;
    EXPECT_LE(object->mY + h / 2, kBandTop);
}

INSTANTIATE_TEST_SUITE_P(Gallery, AboveTheBandTable,
                         ::testing::Values(BandObject{"telescope", "UU"}, BandObject{"telescope", "DU"},
                                           BandObject{"telescope", "LU"}, BandObject{"telescope", "RU"},
                                           BandObject{"bomb", "NEWSPAPER"}, BandObject{"barndoor", "BACK"},

                                           BandObject{"maze", "BACK"}, BandObject{"sokoban", "BACK"},
                                           BandObject{"colorspiders", "STATIC_WEB"},
                                           BandObject{"colorspiders", "F4"},
                                           BandObject{"colorspiders", "F5"}));

// The beetle's pieces are scattered over a 1024 x 720 area that reaches into the band; a piece is
// taken where the player sees it, about its centre, which a turn keeps: every scatter leaves each
// centre above the band. The finished picture stands above it, in the middle of the screen.
TEST(BeetlePieces, EveryScatterLeavesEachPieceTakenAboveTheBottomBand)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "beetle"), 0);
    auto* puzzle = dynamic_cast<CBeetlePuzzle*>(driver.Puzzle(0));
    ASSERT_NE(puzzle, nullptr);
    const Tesk::KivFile& scene = *driver.Scene(0);
    const Tesk::SceneObject* final = scene.FindObject("FINAL");
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->mX + static_cast<float>(scene.mOriginX), PuzzleDriver::kWidth / 2.0f);
    EXPECT_LE(final->mY + static_cast<float>(scene.GetFrameHeight(final->mFrame)) / 2, kBandTop);
    int pieces = 0;
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        Tesk::SeedClassicRand(seed);
        puzzle->Scatter();
        for (const auto& object : scene.mObjects)
        {
            if (object->IsPassive())
                continue;
            ++pieces;
            EXPECT_LT(object->mY + static_cast<float>(scene.mOriginY), kBandTop)
                << scene.GetObjectName(object.get()) << " seed " << seed;
        }
    }
    EXPECT_EQ(pieces, 200 * 6);
}

} // namespace
