// The demo game's README tells a player where to press ("Where to click"). Its points are read
// from the README itself and pressed, in the walkthrough's order, on the game screen as a player
// presses them; each must do what the README says, and every point it names must be pressed, so
// the README cannot drift from the game.
#include "DemoGame.h"

#include "Diary.h"
#include "Intro.h"
#include "KivFile.h"
#include "ScreenSelect.h"
#include "ScriptRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

const char* const kReadme = TESK_PUZZLE_FIXTURES_DIR "/../director/README.md";

struct Point
{
    int x;
    int y;
};

bool IsNameChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
}

// Every "NAME X,Y" of a cell of the table; DESK's "(e.g. X,Y) leaves" is named "leaves".
void ReadNamedPoints(const std::string& screen, const std::string& cell, std::map<std::string, Point>& points)
{
    for (std::size_t comma = cell.find(','); comma != std::string::npos; comma = cell.find(',', comma + 1))
    {
        std::size_t start = comma;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(cell[start - 1])))
            --start;
        std::size_t end = comma + 1;
        while (end < cell.size() && std::isdigit(static_cast<unsigned char>(cell[end])))
            ++end;
        if (start == comma || end == comma + 1 || start < 2 || cell[start - 1] != ' ')
            continue;
        const Point point{std::stoi(cell.substr(start, comma - start)),
                          std::stoi(cell.substr(comma + 1, end - comma - 1))};
        std::size_t nameStart = start - 1;
        while (nameStart > 0 && IsNameChar(cell[nameStart - 1]))
            --nameStart;
        std::string name = cell.substr(nameStart, start - 1 - nameStart);
        if (name == "e.g" || cell.compare(nameStart > 0 ? nameStart - 1 : 0, 5, "e.g. ") == 0 ||
            cell.compare(end, 8, ") leaves") == 0)
            name = "leaves";
        if (!name.empty())
            points[screen + "/" + name] = point;
    }
}

// The numbers of the text in order.
std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> numbers;
    for (std::size_t i = 0; i < text.size();)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        numbers.push_back(std::stoi(text.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

// "SCREEN/NAME" -> the point. The gallery's door rule "at X + DX (n mod C), Y + DY (n div C)"
// is kept as "GALLERY/door" (X, Y), "GALLERY/step" (DX, DY) and "GALLERY/columns" (C, 0).
std::map<std::string, Point> ReadPoints()
{
    std::ifstream file(kReadme);
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    std::map<std::string, Point> points;
    const std::size_t table = readme.find("## Where to click");
    if (table == std::string::npos)
        return points;
    std::istringstream lines(readme.substr(table, readme.find("\n## ", table + 1) - table));
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t split = line.find(" | ");
        if (line.size() < 4 || line.compare(0, 2, "| ") != 0 || split == std::string::npos ||
            line.compare(line.size() - 2, 2, " |") != 0)
            continue;
        const std::string screen = line.substr(2, split - 2);
        if (screen.empty() ||
            !std::all_of(screen.begin(), screen.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            continue;
        const std::string cell = line.substr(split + 3, line.size() - 2 - split - 3);
        const std::size_t rule = cell.find("n mod");
        if (rule == std::string::npos)
        {
            ReadNamedPoints(screen, cell, points);
            continue;
        }
        const std::size_t at = cell.rfind(" at ", rule);
        const std::size_t ruleEnd = cell.find(';', rule);
        const std::vector<int> numbers = Numbers(cell.substr(at, ruleEnd - at));
        // X, DX, C, Y, DY, C
        if (at != std::string::npos && numbers.size() == 6)
        {
            points[screen + "/door"] = {numbers[0], numbers[3]};
            points[screen + "/step"] = {numbers[1], numbers[4]};
            points[screen + "/columns"] = {numbers[2], 0};
        }
        ReadNamedPoints(screen, cell.substr(ruleEnd == std::string::npos ? cell.size() : ruleEnd), points);
    }
    return points;
}

class ReadmeWalk
{
public:
    ReadmeWalk() : mPoints(ReadPoints()) {}

    // The README's point, marked as pressed; a failure when it names none.
    Point Take(const std::string& screen, const std::string& name)
    {
        EXPECT_EQ(mGame.ActiveScreen(), screen) << "before pressing " << name;
        const auto found = mPoints.find(screen + "/" + name);
        if (found == mPoints.end())
        {
            ADD_FAILURE() << "the README names no point for " << name << " on " << screen;
            return {-1, -1};
        }
        mPressed.insert(found->first);
        return found->second;
    }

    // Presses the README's point; the game then runs until the screen changes or a while passes.
    void Press(const std::string& screen, const std::string& name)
    {
        const Point point = Take(screen, name);
        Press(point);
    }

    // A press as a player makes it: a help bubble of the tutorial takes a press of its own first,
    // unless the screen is locked on what it points at.
    void Press(Point point)
    {
        Tesk::ScreenSelect& screens = mGame.Screens();
        Tesk::KivFile* scene = screens.GetActiveScreen()->mScene;
        // Closing one help may bring on the next.
        for (int helps = 0;
             helps < 3 && !screens.mBoxUp && screens.IsHelpShown() && (scene == nullptr || !scene->mLocked);
             ++helps)
        {
            PressOnce(point);
            for (int frame = 0; frame < 400 && screens.IsHelpShown(); ++frame)
                Run(1);
        }
        PressOnce(point);
    }

    // No zoom, flight, flip or fade is under way: a press now is a choice. A cut-scene is not
    // waited for: the test passes it.
    bool Settled()
    {
        const Tesk::ScreenSelect& s = mGame.Screens();
        return mGame.player->mIntro != nullptr ||
               (mGame.player->mFadeDark == 0 && s.mZoomImage == nullptr && !s.mZoomLeaving &&
                s.mClueFlight <= 0 && !s.mClueClickPending && s.mSuspectFlip <= 0 &&
                !s.mSuspectClickPending && !s.mItemsFlying && s.mBlackAlpha <= 0);
    }

    // A clue or suspect card that waits for a click gets one, as a player gives it.
    void Settle()
    {
        Tesk::ScreenSelect& screens = mGame.Screens();
        for (int frame = 0; frame < 600 && !Settled(); ++frame)
        {
            if (screens.mClueClickPending || screens.mSuspectClickPending)
            {
                screens.MouseDown(mGame.app->mWidth / 2, mGame.app->mHeight / 2, 1);
                screens.MouseUp(mGame.app->mWidth / 2, mGame.app->mHeight / 2, 1);
            }
            Run(1);
        }
        EXPECT_TRUE(Settled()) << "the game does not settle on " << mGame.ActiveScreen();
    }

    void PressOnce(Point point)
    {
        Settle();
        Tesk::ScreenSelect& screens = mGame.Screens();
        const std::string before = mGame.ActiveScreen();
        mGame.DrawFrame();
        screens.MouseMove(point.x, point.y);
        Run(5);
        screens.MouseDown(point.x, point.y, 1);
        screens.MouseUp(point.x, point.y, 1);
        for (int frame = 0; frame < 100 && mGame.ActiveScreen() == before; ++frame)
            Run(1);
        Settle();
    }

    // The game's updates, drawn now and then as the window draws them (a scene's pictures load
    // on its first draw).
    void Run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (++mUpdates % 10 == 0)
                mGame.DrawFrame();
            mGame.player->Update(1.0f);
        }
    }

    // The item in hand, as taking it from the inventory strip leaves it (the README names no
    // point of the strip: its slots move with what is held).
    void Hold(const char* item)
    {
        Tesk::ScriptRecord* record = mGame.player->FindRecord(item, nullptr);
        ASSERT_NE(record, nullptr) << item;
        EXPECT_TRUE(record->mInStrip) << item << " is not in the inventory";
        mGame.Screens().mHeldItem = record;
    }

    bool Flag(const char* flag) { return mGame.player->SF.IsSet(flag); }

    DemoGame mGame;
    std::map<std::string, Point> mPoints;
    std::set<std::string> mPressed;
    int mUpdates = 0;
};

TEST(DemoGameReadme, EveryPointOfWhereToClickDoesWhatTheReadmeSays)
{
    ReadmeWalk walk;
    DemoGame& game = walk.mGame;
    ASSERT_FALSE(walk.mPoints.empty()) << "no points read from " << kReadme;
    game.PassTheIntro();
    // The tutorial, as the yes to its offer starts it: the hall is locked on the desk.
    ASSERT_TRUE(game.Run("HALL", "INIT", "SHOW_TUTORIAL"));
    game.Settle("HALL");

    walk.Press("HALL", "DESK");
    EXPECT_EQ(game.ActiveScreen(), "DESK");
    walk.Press("DESK", "LETTER");
    walk.Run(50);
    EXPECT_GE(game.Screens().mDiary->FindClue("LETTER"), 0) << "the letter gives no clue";
    walk.Press("DESK", "KEY");
    walk.Run(50);
    EXPECT_TRUE(game.Screens().mBoxUp) << "the key shows no found box";
    walk.Press({5, 5});
    walk.Run(50);
    game.TakeQueuedItems();
    walk.Press("DESK", "leaves");
    EXPECT_EQ(game.ActiveScreen(), "HALL");

    walk.Hold("KEY");
    walk.Press("HALL", "GARDEN_DOOR");
    walk.Run(50);
    EXPECT_TRUE(walk.Flag("GARDEN_OPEN")) << "the key does not open the garden door";
    EXPECT_EQ(game.ActiveScreen(), "HALL");

    walk.Press("HALL", "LIBRARY_DOOR");
    EXPECT_EQ(game.ActiveScreen(), "LIBRARY");
    walk.Press("LIBRARY", "RED_BOOK");
    walk.Run(50);
    EXPECT_TRUE(walk.Flag("BOOK_READ")) << "the red book is not read";
    walk.Press("LIBRARY", "STUDY_DOOR");
    EXPECT_EQ(game.ActiveScreen(), "STUDY");

    walk.Press("STUDY", "PART_CRANK");
    walk.Run(20);
    EXPECT_NE(game.Screens().mCarriedPart, nullptr) << "the crank is not carried";
    walk.Press("STUDY", "target_CRANK");
    walk.Run(50);
    EXPECT_EQ(game.Screens().mCarriedPart, nullptr) << "the crank is not placed";
    // The rest of the study is found by the scene's own places, which the README points to.
    ASSERT_TRUE(game.Run("STUDY", "NAV_BACK", "CLICK"));
    game.Settle("LIBRARY");
    EXPECT_TRUE(game.player->GiveItem("LENS"));

    walk.Press("LIBRARY", "TO_HALL");
    EXPECT_EQ(game.ActiveScreen(), "HALL");
    walk.Press("HALL", "PORTRAIT");
    EXPECT_EQ(game.ActiveScreen(), "PORTRAIT");
    walk.Run(20);
    EXPECT_TRUE(game.Screens().mBoxUp) << "the portrait shows no message";
    walk.Press({5, 5});
    walk.Run(50);
    EXPECT_FALSE(game.Screens().mBoxUp) << "a press does not close the portrait's message";
    walk.Press("PORTRAIT", "leaves");
    EXPECT_EQ(game.ActiveScreen(), "HALL");

    walk.Press("HALL", "GALLERY_DOOR");
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
    const Point door = walk.Take("GALLERY", "door");
    const Point step = walk.Take("GALLERY", "step");
    const int columns = walk.Take("GALLERY", "columns").x;
    const std::vector<std::string> closeUps = DemoGame::CloseUpList();
    ASSERT_GT(columns, 0);
    ASSERT_FALSE(closeUps.empty());
    // The corners of the doors' grid and the last door.
    for (std::size_t n : {std::size_t{0}, static_cast<std::size_t>(columns - 1),
                          static_cast<std::size_t>(columns), closeUps.size() - 1})
    {
        const int i = static_cast<int>(n);
        walk.Press({door.x + step.x * (i % columns), door.y + step.y * (i / columns)});
        EXPECT_EQ(game.ActiveScreen(), closeUps[n]) << "the door of close-up " << n;
        game.Enter("GALLERY");
    }
    walk.Press("GALLERY", "TO_HALL");
    EXPECT_EQ(game.ActiveScreen(), "HALL");

    walk.Press("HALL", "GARDEN_DOOR");
    EXPECT_EQ(game.ActiveScreen(), "GARDEN");
    walk.Hold("LENS");
    walk.Press("GARDEN", "FOOTPRINTS");
    walk.Run(100);
    EXPECT_TRUE(walk.Flag("PERSON1")) << "the lens on the footprints shows no suspect";
    walk.Press("GARDEN", "TO_HALL");
    EXPECT_EQ(game.ActiveScreen(), "HALL");
    walk.Press("HALL", "GARDEN_DOOR");
    walk.Press("GARDEN", "GATE");
    ASSERT_NE(game.player->mIntro, nullptr) << "the gate plays no ending";
    game.PassTheIntro();
    game.Settle("CREDITS");
    walk.Press("CREDITS", "THE_END");
    EXPECT_TRUE(game.services->mBackToMenu) << "the end does not lead to the menu";

    for (const auto& [name, point] : walk.mPoints)
        if (walk.mPressed.count(name) == 0)
            ADD_FAILURE() << "the README's point " << name << " (" << point.x << "," << point.y
                          << ") was not pressed";
}

} // namespace
