/*
 * Checks that CreatePuzzle finds a puzzle by name whatever the case of its letters. One test goes
 * through the whole PuzzleTable and compares each new puzzle's mID with the expected kind; the
 * other also checks the class for the names in kBuiltHere. Both build on a scene whose single
 * object belongs to no puzzle, so creation has to cope with missing pieces.
 */
#include "CBookSwap.h"
#include "CBugPuzzle.h"
#include "CColorSpiders.h"
#include "CColorSwap.h"
#include "CELock.h"
#include "CFlowersPuzzle.h"
#include "CSpider.h"
#include "CTiles.h"
#include "CValves.h"
#include "CreatePuzzle.h"
#include "PuzzleDriver.h"
#include "PuzzleKind.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>

namespace
{

// Every factory name with the kind its class stores.
const std::map<std::string, int> kKinds = {
    {"bug", 1000},         {"safe", 1001},        {"safe1", 1002},        {"beetle", 1003},
    {"lock1", 1004},       {"lock2", 1004},       {"sokoban", 1005},      {"maze", 1006},
    {"gears", 1007},       {"flowers", 1008},     {"barndoor", 1010},     {"ring", 1011},
    {"suitcase", 1001},    {"tvpanel", 1201},     {"keypadlock", 1001},   {"bomb", 1001},
    {"switch", 1001},      {"valves", 1001},      {"picklock", 1001},     {"elock", 1001},
    {"scales", 1001},      {"colorswap", 1001},   {"colorspiders", 1001}, {"tiles", 1001},
    {"diskjigsaw", 1001},  {"telescope", 1001},   {"uv_lamp", 1001},      {"spider", 1001},
    {"piano", 1001},       {"computer", 1001},    {"bricks", 1010},       {"chain", 1010},
    {"MechanismFX", 1001}, {"PictureTurn", 1001}, {"BookSwap", 1001},
};

// The classes of the exchange, slide, valve, flower and leg puzzles, by factory name.
const std::map<std::string, std::function<bool(Tesk::CEventListener*)>> kBuiltHere = {
    {"bug", [](Tesk::CEventListener* p) { return dynamic_cast<CBugPuzzle*>(p) != nullptr; }},
    {"flowers", [](Tesk::CEventListener* p) { return dynamic_cast<CFlowersPuzzle*>(p) != nullptr; }},
    {"valves", [](Tesk::CEventListener* p) { return dynamic_cast<CValves*>(p) != nullptr; }},
    {"elock", [](Tesk::CEventListener* p) { return dynamic_cast<CELock*>(p) != nullptr; }},
    {"colorswap", [](Tesk::CEventListener* p) { return dynamic_cast<CColorSwap*>(p) != nullptr; }},
    {"colorspiders", [](Tesk::CEventListener* p) { return dynamic_cast<CColorSpiders*>(p) != nullptr; }},
    {"tiles", [](Tesk::CEventListener* p) { return dynamic_cast<CTiles*>(p) != nullptr; }},
    {"spider", [](Tesk::CEventListener* p) { return dynamic_cast<CSpider*>(p) != nullptr; }},
    {"BookSwap", [](Tesk::CEventListener* p) { return dynamic_cast<CBookSwap*>(p) != nullptr; }},
};

// Letters alternately in capitals and small letters, starting with a capital.
std::string MixedCase(const std::string& name)
{
    // The position decides the case, and characters that are not letters take a turn too:
    // "uv_lamp" becomes "Uv_lAmP".
    std::string mixed = name;
    for (std::size_t i = 0; i < mixed.size(); ++i)
    {
        // std::toupper and std::tolower are undefined for negative values, which a plain char may
        // hold.
        unsigned char c = static_cast<unsigned char>(mixed[i]);
        mixed[i] = static_cast<char>(i % 2 == 0 ? std::toupper(c) : std::tolower(c));
    }
    return mixed;
}

std::string UpperCase(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

class SwapsFactoryTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        // One plain object is enough for a valid scene to hand to the factory.
        std::string error;
        ASSERT_EQ(mDriver.AddScreen("scene empty\nobject STATIC_FLOOR\n  solid 8 8 101010FF\n", error), 0)
            << error;
    }
};

} // namespace

TEST_F(SwapsFactoryTest, EveryNameInMixedCaseMakesItsKind)
{
    // Equal sizes catch a name added to the factory but not to kKinds, or the other way round. A
    // changed name is caught below, where `at` throws for a key it does not have.
    ASSERT_EQ(PuzzleTable().size(), kKinds.size());
    for (const PuzzleTableEntry& entry : PuzzleTable())
    {
        // Stops the test at an entry with no maker, before the factory is asked for it.
        ASSERT_NE(entry.make, nullptr) << entry.name;
        std::string asked = MixedCase(entry.name);
        auto puzzle = CreatePuzzle(asked.c_str(), mDriver.Scene(0), mDriver.Host());
        ASSERT_NE(puzzle, nullptr) << asked;
        EXPECT_EQ(puzzle->mID, kKinds.at(entry.name)) << asked;
        // The puzzle must keep the very scene it was given, and its skip charge must start empty.
        EXPECT_EQ(puzzle->mScene, mDriver.Scene(0)) << asked;
        EXPECT_EQ(puzzle->mSkipCharge, 0.0f) << asked;
    }
}

TEST_F(SwapsFactoryTest, TheExchangeSlideValveFlowerAndLegNamesMakeTheirClasses)
{
    for (const auto& [name, isItsClass] : kBuiltHere)
    {
        // The table's own spelling comes first, then two that differ from it in case.
        for (const std::string& asked : {name, MixedCase(name), UpperCase(name)})
        {
            auto puzzle = CreatePuzzle(asked.c_str(), mDriver.Scene(0), mDriver.Host());
            ASSERT_NE(puzzle, nullptr) << asked;
            // The kind alone would not tell the classes apart: elock, tiles and valves, among
            // others, share 1001.
            EXPECT_TRUE(isItsClass(puzzle.get())) << asked;
            EXPECT_EQ(puzzle->mID, kKinds.at(name)) << asked;
        }
    }
    // The scene has none of their objects: each is inert and says so once.
    EXPECT_EQ(mDriver.Host().CallsStartingWith("log ").size(), 3 * kBuiltHere.size());
}
