/*
 * Plays two puzzles, a sliding-tile board and a web of spiders, through simulated clicks and
 * checks the moves, sounds, pictures and reports that follow. The solving tests read the
 * arrangement back from where the pictures stand, give it to a search that models the moves on its
 * own, and click what the search returns, leaving each move time to end before the next click. The
 * tile scrambles depend on a seed set before the puzzle step, while the spiders start from one
 * fixed arrangement. Times passed to the driver run at 100 units a second, so Frame(10) is a tenth
 * of a second.
 */
#include "CColorSpiders.h"
#include "CTiles.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SwapsTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// ---- Tiles: the board as the player sees it, and a bounded search for clicks that solve it.

constexpr int kSlots = 12;
// The hole's slot; in a board the hole is written as its tile, 1, so that the solved board reads
// 0, 1, 2, ... 11.
constexpr int kHole = 1;

using Board = std::array<int, kSlots>;

// Packs a board into one map key, four bits a slot with slot 0 highest. Tiles go up to 11, so each
// fits in four bits, and twelve slots take 48 of the 64. The solved board gives 0x0123456789AB,
// and no two boards share a key.
std::uint64_t Pack(const Board& board)
{
    std::uint64_t key = 0;
    for (int tile : board)
        key = key << 4 | static_cast<std::uint64_t>(tile);
    return key;
}

// Sums how many columns and rows each tile is from its own slot on a board three slots wide. Tile
// 5 on slot 0 adds |0 - 2| + |0 - 1| = 3. The hole is left out, so one move changes the sum by
// exactly 1, and a sum of 0 means solved: with eleven tiles home, only the hole's own slot is left
// for it.
int Distance(const Board& board)
{
    int sum = 0;
    for (int s = 0; s < kSlots; ++s)
        if (board[static_cast<std::size_t>(s)] != kHole)
        {
            int t = board[static_cast<std::size_t>(s)];
            sum += std::abs(s % 3 - t % 3) + std::abs(s / 3 - t / 3);
        }
    return sum;
}

// Tiles to click, in order, found by a weighted best-first search of at most maxNodes boards;
// empty when none was found within the bound.
std::vector<int> FindClicks(const Board& start, std::size_t maxNodes, bool& found)
{
    // How a board was first reached: the key of the board before it and the tile clicked there.
    // The start has -1 as its clicked tile, which ends the walk back.
    struct Node
    {
        std::uint64_t parent;
        int clickedTile;
        int steps;
    };
    struct Open
    {
        int score;
        int steps;
        Board board;
        // Reversed on purpose: priority_queue puts its greatest element on top, and the search
        // needs the lowest score there.
        bool operator<(const Open& other) const { return score > other.score; }
    };
    // Boards enter here when they are generated, not when they are taken from the queue, so each
    // is queued once and keeps the first path found to it. That path need not be the shortest.
    std::unordered_map<std::uint64_t, Node> seen;
    std::priority_queue<Open> open;
    seen[Pack(start)] = {0, -1, 0};
    // The score is the steps taken plus three times the distance. From a distance of 10 the start
    // scores 30, a move that brings a tile nearer 1 + 27 = 28, and one that takes it away 1 + 33 =
    // 34. The weight trades short solutions for far fewer boards looked at.
    open.push({3 * Distance(start), 0, start});
    found = false;
    // The bound counts boards still waiting as well as those taken out. It is tested once per
    // board taken, so the last round may pass it by a few.
    while (!open.empty() && seen.size() < maxNodes)
    {
        Open current = open.top();
        open.pop();
        if (Distance(current.board) == 0)
        {
            // A start that is already solved also returns no clicks, so callers must tell the two
            // cases apart by this flag and not by an empty list.
            found = true;
            std::vector<int> clicks;
            // Walks from the solved board back to the start, putting each click in front of the
            // later ones so that the list comes out in playing order.
            for (std::uint64_t key = Pack(current.board); seen[key].clickedTile >= 0; key = seen[key].parent)
                clicks.insert(clicks.begin(), seen[key].clickedTile);
            return clicks;
        }
        int hole = 0;
        while (current.board[static_cast<std::size_t>(hole)] != kHole)
            ++hole;
        // The column tests keep a sideways move within its row: with the hole on slot 3, slot 2 is
        // one less but ends the row above, so -1 stands in for it. Moves up and down need no such
        // test, as leaving the board gives a number outside 0 to 11, which the loop skips.
        for (int next : {hole % 3 > 0 ? hole - 1 : -1, hole % 3 < 2 ? hole + 1 : -1, hole - 3, hole + 3})
        {
            if (next < 0 || next >= kSlots)
                continue;
            Board board = current.board;
            int tile = board[static_cast<std::size_t>(next)];
            std::swap(board[static_cast<std::size_t>(next)], board[static_cast<std::size_t>(hole)]);
            std::uint64_t key = Pack(board);
            // This also drops the move that would undo the last one, since the board before is
            // already known.
            if (seen.count(key) != 0)
                continue;
            seen[key] = {Pack(current.board), tile, current.steps + 1};
            open.push({current.steps + 1 + 3 * Distance(board), current.steps + 1, board});
        }
    }
    return {};
}

// Runs the tile puzzle on a seeded scramble and translates between tile numbers, which start at 0,
// and object names, which start at 1. The hole's tile, number 1, is therefore the object "2".
class TilesTest : public SeededPuzzleTest
{
protected:
    // Must come first in each test, as the driver does not exist before it. A failed assertion in
    // here leaves only this method, not the test that called it.
    void Start(unsigned seed)
    {
        StartSeeded("tiles", seed);
        ASSERT_NE(dynamic_cast<CTiles*>(mDriver->Puzzle(0)), nullptr);
        // The close-up's script hides the hole's tile.
        ASSERT_TRUE(mDriver->Hide("2"));
        mDriver->Frame(0);
    }

    const Tesk::SceneObject& Tile(int tile) { return SceneObjectNamed(*mDriver, std::to_string(tile + 1)); }

    // Which tile stands on each slot, read from where the pictures are.
    Board SeenBoard()
    {
        Board board;
        // A slot on which no tile is found keeps the hole's number. While a tile glides, the slot
        // it left reads as a hole too, so a board is meaningful only between moves.
        board.fill(kHole);
        for (int tile = 0; tile < kSlots; ++tile)
        {
            if (tile == kHole)
                continue;
            // Tile s has slot s as its home, so its home position serves as the slot's position.
            // The comparison is exact: a tile must have come fully to rest to count.
            for (int s = 0; s < kSlots; ++s)
                if (Tile(tile).mX == Tile(s).mHomeX && Tile(tile).mY == Tile(s).mHomeY)
                    board[static_cast<std::size_t>(s)] = tile;
        }
        return board;
    }

    void ClickTile(int tile) { ClickObject(*mDriver, std::to_string(tile + 1)); }

    // A move lasts a third of a second; the puzzle places the pictures in its updates.
    void FinishMove()
    {
        // Four updates of 10 units make 0.4 seconds, a little more than the move needs.
        for (int i = 0; i < 4; ++i)
            mDriver->Update(10);
    }
};

} // namespace

// Solves fifty scrambles by clicks alone on one driver. Each round must add exactly one report,
// and one sound for each click.
TEST_F(TilesTest, FiftySeededScramblesAreSolvedByClicks)
{
    // One screen a scramble, each loaded from the one compiled scene.
    Start(1);
    for (unsigned seed = 1; seed <= 50; ++seed)
    {
        SCOPED_TRACE(seed);
        if (seed > 1)
        {
            int screen = mDriver->LoadScreen("puzzle_tiles");
            ASSERT_GE(screen, 0);
            // Seeded after the screen has loaded and right before the puzzle step, in the same
            // order as for the first screen, so that nothing drawn while loading can shift the
            // scramble.
            Tesk::SeedClassicRand(seed);
            mDriver->RunPuzzleStep(screen, "tiles");
            mDriver->EnterScreen(screen);
            ASSERT_TRUE(mDriver->Hide("2"));
            mDriver->Update(0);
        }
        // Reports and sounds pile up over all the rounds, so each round is measured from the
        // counts it began with.
        std::size_t reports = mDriver->Host().Reports().size();
        std::size_t sounds = Sounds(*mDriver).size();
        Board board = SeenBoard();
        // Twelve different values mean eleven tiles on slots of their own and one hole. A tile
        // between slots, or two on one slot, would leave a second slot reading as the hole and
        // give fewer.
        std::map<int, int> counts;
        for (int tile : board)
            ++counts[tile];
        ASSERT_EQ(counts.size(), 12u) << "every tile on one slot";
        bool found = false;
        // Only half of all arrangements of a sliding board can be reached from the solved one. A
        // scramble from the other half would exhaust the bound and leave found false.
        std::vector<int> clicks = FindClicks(board, 1000000, found);
        ASSERT_TRUE(found);
        for (int tile : clicks)
        {
            ClickTile(tile);
            FinishMove();
        }
        mDriver->Update(1);
        ASSERT_EQ(mDriver->Host().Reports().size(), reports + 1);
        EXPECT_EQ(mDriver->Host().Reports().back(), "SOLVED@puzzle_tiles");
        // A refused click makes no sound, so equal counts show that every planned click really
        // moved a tile.
        EXPECT_EQ(Sounds(*mDriver).size(), sounds + clicks.size());
        EXPECT_FALSE(mDriver->Puzzle(mDriver->ActiveScreen())->CanSkip());
        EXPECT_EQ(SeenBoard(), (Board{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
    mDriver->Draw();
}

TEST_F(TilesTest, ATileWithoutAnEmptyNeighbourNeitherMovesNorSounds)
{
    Start(3);
    Board board = SeenBoard();
    int hole = 0;
    while (board[static_cast<std::size_t>(hole)] != kHole)
        ++hole;
    // The slot farthest from the hole.
    int far = 0;
    // Keeps the last slot at least two steps from the hole, which is enough to rule out a
    // neighbour. With the hole on slot 11, slot 10 is one step away and slot 9 two, so slot 9 is
    // taken.
    for (int s = 0; s < kSlots; ++s)
        if (std::abs(s % 3 - hole % 3) + std::abs(s / 3 - hole / 3) >= 2)
            far = s;
    ClickTile(board[static_cast<std::size_t>(far)]);
    FinishMove();
    EXPECT_EQ(SeenBoard(), board);
    EXPECT_TRUE(Sounds(*mDriver).empty());
}

TEST_F(TilesTest, AClickDuringAMoveIsIgnoredAndTheTileGlidesIntoTheHole)
{
    Start(5);
    Board board = SeenBoard();
    int hole = 0;
    while (board[static_cast<std::size_t>(hole)] != kHole)
        ++hole;
    // The slots next to the hole. Even a corner of the board has two, so there is one tile to move
    // and another to click while it moves.
    std::vector<int> movable;
    for (int next : {hole % 3 > 0 ? hole - 1 : -1, hole % 3 < 2 ? hole + 1 : -1, hole - 3, hole + 3})
        if (next >= 0 && next < kSlots)
            movable.push_back(next);
    ASSERT_GE(movable.size(), 2u);
    int first = board[static_cast<std::size_t>(movable[0])];
    ClickTile(first);
    // A tenth of a second out of the third that a move lasts is 0.3 of the way.
    mDriver->Frame(10);
    // Three tenths of the way from its slot to the hole.
    const Tesk::SceneObject& picture = Tile(first);
    // This is the home of the object numbered like the slot, used for the slot's position. It is
    // not the tile standing there, which is first.
    float fromX = Tile(movable[0]).mHomeX;
    float toX = Tile(hole).mHomeX;
    float fromY = Tile(movable[0]).mHomeY;
    float toY = Tile(hole).mHomeY;
    EXPECT_NEAR(picture.mX, fromX + 0.3f * (toX - fromX), 0.01f);
    EXPECT_NEAR(picture.mY, fromY + 0.3f * (toY - fromY), 0.01f);
    // This tile is beside the hole as well and could have moved had the board been at rest, so
    // only the running move can be the reason it stays.
    ClickTile(board[static_cast<std::size_t>(movable[1])]);
    FinishMove();
    Board expected = board;
    std::swap(expected[static_cast<std::size_t>(movable[0])], expected[static_cast<std::size_t>(hole)]);
    EXPECT_EQ(SeenBoard(), expected);
    EXPECT_EQ(Sounds(*mDriver), std::vector<std::string>{"tile_click"});
}

// The hole's tile becoming visible ends the puzzle from outside: every picture goes home and
// nothing is reported, though the board was never played to its end.
TEST_F(TilesTest, ShowingTheHolesTileFinishesWithoutItsOwnReport)
{
    Start(9);
    mDriver->Host().SetString("TILES", "Slide");
    EXPECT_EQ(mDriver->Puzzle(0)->GetInstructions(), "Slide");
    ASSERT_TRUE(mDriver->Show("2"));
    mDriver->Frame();
    mDriver->Frame();
    EXPECT_TRUE(mDriver->Host().Reports().empty());
    EXPECT_FALSE(mDriver->Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver->Puzzle(0)->GetInstructions(), "");
    // Unlike SeenBoard, this checks the hole's own tile too.
    for (int tile = 0; tile < kSlots; ++tile)
    {
        EXPECT_EQ(Tile(tile).mX, Tile(tile).mHomeX) << tile;
        EXPECT_EQ(Tile(tile).mY, Tile(tile).mHomeY) << tile;
    }
}

// A skip makes two reports, and the order matters: solved first, then skipped.
TEST_F(TilesTest, HintSkipsAndLeavesReportsToTheCaller)
{
    Start(11);
    mDriver->Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver->PressHint(), 2);
    mDriver->Frame();
    EXPECT_EQ(mDriver->Host().Reports(),
              (std::vector<std::string>{"SOLVED@puzzle_tiles", "SKIP@puzzle_tiles"}));
}

namespace
{

// ---- Colour spiders: nodes, their links, and a breadth-first search over who stands where.

constexpr int kNodes = 8;
// Row n lists the nodes linked to node n, with -1 filling rows that have only two. Each link must
// appear in both its rows: the search looks from the spider's node towards the empty one, so a
// link entered once could be used in one direction only.
constexpr std::array<std::array<int, 3>, kNodes> kLinks = {{
    {7, 5, 3},
    {4, 6, -1},
    {3, 6, -1},
    {2, 0, 4},
    {3, 1, 7},
    {7, 0, -1},
    {1, 2, -1},
    {0, 4, 5},
}};

using Web = std::array<int, kNodes>;

// Spiders to click, in order, to bring each to its own node.
std::vector<int> SolveWeb(const Web& start)
{
    // Maps each web to the one it was reached from and the spider clicked there. Going breadth
    // first, the search finds a shortest list of clicks. It needs no bound, as eight nodes allow
    // at most 8! = 40320 webs. An empty result means either no way or a start that is already
    // solved.
    std::map<Web, std::pair<Web, int>> seen;
    std::queue<Web> queue;
    Web goal{0, 1, 2, 3, 4, 5, 6, 7};
    // No spider has a negative number, so -1 marks where the walk back ends.
    seen[start] = {start, -1};
    queue.push(start);
    while (!queue.empty())
    {
        Web web = queue.front();
        queue.pop();
        if (web == goal)
        {
            std::vector<int> clicks;
            for (Web at = web; seen[at].second >= 0; at = seen[at].first)
                clicks.insert(clicks.begin(), seen[at].second);
            return clicks;
        }
        for (int n = 0; n < kNodes; ++n)
        {
            if (web[static_cast<std::size_t>(n)] == 0)
                continue;
            for (int link : kLinks[static_cast<std::size_t>(n)])
                if (link >= 0 && web[static_cast<std::size_t>(link)] == 0)
                {
                    Web next = web;
                    std::swap(next[static_cast<std::size_t>(n)], next[static_cast<std::size_t>(link)]);
                    // emplace leaves an existing entry alone and says so in second, so a web keeps
                    // its first and shortest path and is queued once.
                    if (seen.emplace(next, std::pair{web, web[static_cast<std::size_t>(n)]}).second)
                        queue.push(next);
                }
        }
    }
    return {};
}

// Starts the spider puzzle with no seed. Objects are named by number: S for a spider, B for a
// node's base and F for its glow.
class ColourSpidersTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "colorspiders"), 0);
        ASSERT_NE(dynamic_cast<CColorSpiders*>(mDriver.Puzzle(0)), nullptr);
        mDriver.Frame(0);
    }

    const Tesk::SceneObject& Object(const std::string& name) { return SceneObjectNamed(mDriver, name); }

    // Which spider stands on each node, read from where the pictures are.
    Web SeenWeb()
    {
        // Starts with every node empty, and 0 stays wherever no spider stands exactly on the base.
        // A spider between two nodes is missing from the result, so moves must be over before this
        // is read.
        Web web{};
        for (int spider = 1; spider < kNodes; ++spider)
        {
            const Tesk::SceneObject& picture = Object("S" + std::to_string(spider));
            for (int n = 0; n < kNodes; ++n)
            {
                const Tesk::SceneObject& base = Object("B" + std::to_string(n));
                if (picture.mX == base.mX && picture.mY == base.mY)
                    web[static_cast<std::size_t>(n)] = spider;
            }
        }
        return web;
    }
};

} // namespace

TEST_F(ColourSpidersTest, TheScrambleIsAlwaysTheSame)
{
    EXPECT_EQ(SeenWeb(), (Web{0, 4, 6, 2, 7, 3, 1, 5}));
    // Each spider faces the centre from its node.
    EXPECT_EQ(Object("S4").mRotation, 360.0f);
    // The rotation is 360 less the angle of the node, not of the spider: spider 6 stands on node
    // 2, at 45 degrees, and spider 5 on node 7, at 315. Spider 4 above is on node 1, at 0.
    EXPECT_EQ(Object("S6").mRotation, 360.0f - 45.0f);
    EXPECT_EQ(Object("S5").mRotation, 360.0f - 315.0f);
    EXPECT_EQ(mDriver.Puzzle(0)->mID, 1001);
    for (int n = 0; n < kNodes; ++n)
        EXPECT_TRUE(Object("F" + std::to_string(n)).IsPassive()) << n;
}

TEST_F(ColourSpidersTest, ClicksSolveItOnceAndTheSpidersSpinOnce)
{
    std::vector<int> clicks = SolveWeb(SeenWeb());
    ASSERT_FALSE(clicks.empty());
    for (int spider : clicks)
    {
        // Clicks must wait for the move before to end, as a moving spider makes the puzzle refuse
        // them. Hence 101 units, just over the second.
        ClickObject(mDriver, "S" + std::to_string(spider));
        // A move lasts a second.
        mDriver.Frame(101);
    }
    EXPECT_EQ(SeenWeb(), (Web{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_colorspiders"});
    EXPECT_EQ(Sounds(mDriver), std::vector<std::string>(clicks.size(), "glass_click"));
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    // Two seconds later the spiders have turned once around and stopped.
    for (int i = 0; i < 20; ++i)
        mDriver.Frame(10);
    // Node 1 is at angle 0, so spider 1 rests at 360 and one full turn brings it to 720. The value
    // is not wrapped back.
    EXPECT_EQ(Object("S1").mRotation, 360.0f - 0.0f + 360.0f);
    // Once solved the puzzle ignores clicks, so the count of sounds must stand still.
    ClickObject(mDriver, "S1");
    EXPECT_EQ(Sounds(mDriver).size(), clicks.size());
}

// An empty node still answers a click with a sound, unlike a blocked tile on the sliding board,
// but the web stays as it was.
TEST_F(ColourSpidersTest, AnEmptyNodesBaseSoundsAndMovesNothing)
{
    const Tesk::SceneObject& base = Object("B0");
    // The base's rim, beside any spider.
    mDriver.Click(static_cast<int>(base.mX) + 45, static_cast<int>(base.mY));
    mDriver.Frame(101);
    EXPECT_EQ(Sounds(mDriver), std::vector<std::string>{"glass_click"});
    EXPECT_EQ(SeenWeb(), (Web{0, 4, 6, 2, 7, 3, 1, 5}));
}

TEST_F(ColourSpidersTest, AMovingSpiderGlidesAndTurnsAndRefusesClicks)
{
    // Spider 2 on node 3 is next to the empty node 0.
    ClickObject(mDriver, "B3");
    // Half of the second that the move takes, so position and angle should both be midway.
    mDriver.Frame(50);
    const Tesk::SceneObject& spider = Object("S2");
    const Tesk::SceneObject& from = Object("B3");
    const Tesk::SceneObject& to = Object("B0");
    EXPECT_NEAR(spider.mX, (from.mX + to.mX) / 2, 0.01f);
    EXPECT_NEAR(spider.mY, (from.mY + to.mY) / 2, 0.01f);
    // Node 3 is at 90 degrees and node 0 at 270. Halfway is 180, and 360 - 180 leaves a rotation
    // of 180.
    EXPECT_NEAR(spider.mRotation, 360.0f - (90.0f + (270.0f - 90.0f) * 0.5f), 0.01f);
    // Spider 3 is on node 5, which is linked to node 0 as well, so it could have moved there had
    // spider 2 not been on its way. The 51 units after it complete the first move.
    ClickObject(mDriver, "S3");
    mDriver.Frame(51);
    EXPECT_EQ(SeenWeb(), (Web{2, 4, 6, 0, 7, 3, 1, 5}));
    EXPECT_EQ(Sounds(mDriver).size(), 1u);
}

TEST_F(ColourSpidersTest, AGlowAtItsPulsesPeakIsDrawnFull)
{
    // Node 0 holds what belongs there (nothing): its glow pulses, and peaks a quarter turn of
    // sin(4t) in, where 128 + 128 would read as no glow at all.
    mDriver.Frame(39.27f);
    EXPECT_EQ(Object("F0").mAlpha, 255.0f);
    const Tesk::SceneObject& glow = Object("F0");
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(static_cast<int>(glow.mX) + 60, static_cast<int>(glow.mY)),
                           0xFFFFFFA0u, 1))
        << std::hex << mDriver.PixelAt(static_cast<int>(glow.mX) + 60, static_cast<int>(glow.mY));
    // Once the node holds another's spider its glow fades by 4 units an update, to nothing.
    ClickObject(mDriver, "S2");
    mDriver.Frame(101);
    float alpha = Object("F0").mAlpha;
    // The fade is measured over 10 units, 4 for each, so the glow needs more than 40 left or the
    // floor at 0 would spoil the difference.
    ASSERT_GT(alpha, 100.0f);
    mDriver.Frame(10);
    EXPECT_NEAR(Object("F0").mAlpha, alpha - 40.0f, 0.01f);
    // Another 100 units would take away 400, more than any glow has, so this also shows that the
    // fade stops at 0.
    for (int i = 0; i < 10; ++i)
        mDriver.Frame(10);
    EXPECT_EQ(Object("F0").mAlpha, 0.0f);
}

// The puzzle draws no web itself: the scene's threads must show the player which nodes are linked.
TEST_F(ColourSpidersTest, ThreadsShowExactlyTheLinkedNodes)
{
    constexpr std::uint32_t kThread = 0xFF0000FF;
    auto linked = [](int a, int b) {
        const std::array<int, 3>& links = kLinks[static_cast<std::size_t>(a)];
        return std::find(links.begin(), links.end(), b) != links.end();
    };
    auto centre = [&](int n) {
        const Tesk::SceneObject& base = Object("B" + std::to_string(n));
        return std::array<float, 2>{base.mX, base.mY};
    };
    // A point is judged only clear of every node's glow and, for an unlinked pair, of every thread.
    auto clearOfNodes = [&](float x, float y) {
        for (int n = 0; n < kNodes; ++n)
            if (std::fabs(x - centre(n)[0]) < 70 && std::fabs(y - centre(n)[1]) < 70)
                return false;
        return true;
    };
    auto clearOfThreads = [&](float x, float y) {
        for (int a = 0; a < kNodes; ++a)
            for (int b = a + 1; b < kNodes; ++b)
            {
                if (!linked(a, b))
                    continue;
                const auto [ax, ay] = centre(a);
                const auto [bx, by] = centre(b);
                // The cross product divided by the length of the link is the distance of the point
                // from the line through both nodes. For nodes at (0, 0) and (100, 0) and a point
                // at (50, 10) it is 1000 / 100 = 10, under 12 and so too close. The line runs on
                // past both nodes, which only discards more points.
                const float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                if (std::fabs(cross) / std::hypot(bx - ax, by - ay) < 12)
                    return false;
            }
        return true;
    };
    int judged = 0;
    for (int a = 0; a < kNodes; ++a)
        for (int b = a + 1; b < kNodes; ++b)
        {
            EXPECT_EQ(linked(a, b), linked(b, a)) << a << "-" << b;
            for (float t : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f})
            {
                const float x = centre(a)[0] + (centre(b)[0] - centre(a)[0]) * t;
                const float y = centre(a)[1] + (centre(b)[1] - centre(a)[1]) * t;
                // Points near other threads are dropped for unlinked pairs only. On a linked pair
                // a crossing thread has the same colour and cannot mislead.
                if (!clearOfNodes(x, y) || (!linked(a, b) && !clearOfThreads(x, y)))
                    continue;
                ++judged;
                const std::uint32_t pixel =
                    mDriver.PixelAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
                EXPECT_EQ(ColourNear(pixel, kThread, 8), linked(a, b))
                    << a << "-" << b << " at " << x << "," << y;
            }
        }
    // Twenty-eight pairs of five points give 140 candidates. Without this check, filters that
    // dropped them all would let the test pass without looking at anything.
    EXPECT_GT(judged, 40);
}
