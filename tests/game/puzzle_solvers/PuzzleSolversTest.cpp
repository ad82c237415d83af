#include "PuzzleSolvers.h"
#include "ClassicRandom.h"
#include "DriverHand.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScriptFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

const std::string kFixtures = TESK_PUZZLE_FIXTURES_DIR;
// The close-ups their scripts end at a click (the gears' message part, the mechanism's hand):
// their puzzles never report.
const std::vector<std::string> kClosedByTheirScripts = {"gears", "MechanismFX"};
// The puzzles whose start is drawn at random: solved from several.
const std::vector<std::string> kRandomStarts = {"beetle",   "bug",   "colorswap", "diskjigsaw", "flowers",
                                                "gears",    "ring",  "safe",      "safe1",      "spider",
                                                "suitcase", "tiles", "tvpanel",   "PictureTurn"};

// One close-up of the gallery: its fixture's name and the steps its INIT item runs.
struct CloseUp
{
    std::string script;
    std::vector<std::pair<std::string, std::string>> steps;
    // The objects whose click the script answers by leaving the close-up.
    std::vector<std::string> closers;

    friend void PrintTo(const CloseUp& closeUp, std::ostream* out) { *out << closeUp.script; }

    std::string Puzzle() const
    {
        for (const auto& [step, value] : steps)
            if (step == "PUZZLE")
                return value;
        return {};
    }
};

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<CloseUp> CloseUps()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures + "/scripts"))
        if (entry.path().extension() == ".xml")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<CloseUp> closeUps;
    for (const std::filesystem::path& path : paths)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        TiXmlDocument document;
        EXPECT_TRUE(Tesk::ParseScriptDocument(text.str(), document)) << path;
        const TiXmlElement* items = document.FirstChildElement("items");
        const TiXmlElement* init = items != nullptr ? items->FirstChildElement("item") : nullptr;
        if (init == nullptr || init->Attribute("script") == nullptr)
        {
            ADD_FAILURE() << path << " has no INIT script";
            continue;
        }
        CloseUp closeUp{path.stem().string(), {}, {}};
        for (const TiXmlElement* item = init->NextSiblingElement("item"); item != nullptr;
             item = item->NextSiblingElement("item"))
            for (const TiXmlElement* action = item->FirstChildElement("action"); action != nullptr;
                 action = action->NextSiblingElement("action"))
                if (action->Attribute("name") != nullptr &&
                    std::string(action->Attribute("name")) == "CLICK" &&
                    action->Attribute("script") != nullptr &&
                    std::string(action->Attribute("script")).find("NAV=PREV") != std::string::npos &&
                    item->Attribute("name") != nullptr)
                    closeUp.closers.emplace_back(item->Attribute("name"));
        std::istringstream script(init->Attribute("script"));
        for (std::string step; std::getline(script, step, ';');)
        {
            std::size_t equals = step.find('=');
            if (equals != std::string::npos)
                closeUp.steps.emplace_back(Trimmed(step.substr(0, equals)), Trimmed(step.substr(equals + 1)));
        }
        closeUps.push_back(closeUp);
    }
    return closeUps;
}

// The close-up as the game opens it: its scene, the INIT's HIDE and SHOW steps, then its
// PUZZLE step with the generator seeded just before, and a first frame.
void OpenCloseUp(PuzzleDriver& driver, const CloseUp& closeUp, unsigned seed)
{
    std::string puzzle = closeUp.Puzzle();
    std::string error;
    std::ifstream in(kFixtures + "/" + puzzle + ".txt", std::ios::binary);
    std::ostringstream description;
    description << in.rdbuf();
    ASSERT_EQ(driver.AddScreen(description.str(), error), 0) << error;
    // By the gallery the player has read every code and sign the story gives.
    for (const char* flag : {"BOMB_PASS", "STORY_PLATE", "SUITCASE_CODE", "MIRRORSIGNS", "TVSIGNS"})
        driver.Host().SetFlag(flag);
    driver.Host().AddClue("pass");
    for (const auto& [step, value] : closeUp.steps)
    {
        if (step == "HIDE")
            ASSERT_TRUE(driver.Hide(value.c_str())) << value;
        else if (step == "SHOW")
            ASSERT_TRUE(driver.Show(value.c_str())) << value;
        else if (step == "PUZZLE")
        {
            Tesk::SeedClassicRand(seed);
            driver.RunPuzzleStep(0, value.c_str());
        }
    }
    ASSERT_NE(driver.Puzzle(0), nullptr);
    // The telescope's view is its own picture file in the demo, larger than the fixture's frame.
    if (puzzle == "telescope")
    {
        auto view = std::make_unique<Tesk::MemoryImage>();
        view->Create(2000, 1200);
        driver.Scene(0)->FindObject("WALL")->mImage = std::move(view);
    }
    // The close-up's ENTER lights the lamp in the dark room.
    if (puzzle == "uv_lamp")
        driver.ToggleUvLamp();
    driver.Frame(0);
}

std::size_t SolvedReports(PuzzleDriver& driver)
{
    std::vector<std::string> reports = driver.Host().Reports();
    return static_cast<std::size_t>(
        std::count_if(reports.begin(), reports.end(),
                      [](const std::string& report) { return report.rfind("SOLVED@", 0) == 0; }));
}

} // namespace

class CloseUpSolving : public ::testing::TestWithParam<CloseUp>
{
};

// Each close-up is finished by input alone: its puzzle reports "SOLVED" once, or (the gears) the
// click its script answers closes it without a report.
TEST_P(CloseUpSolving, IsSolvedByInputAndReportsOnceForEachSeed)
{
    const CloseUp& closeUp = GetParam();
    TeskTest::TempDir dir;
    bool random =
        std::find(kRandomStarts.begin(), kRandomStarts.end(), closeUp.Puzzle()) != kRandomStarts.end();
    for (unsigned seed = 1; seed <= (random ? 3u : 1u); ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PuzzleDriver driver(dir.File(std::to_string(seed)));
        OpenCloseUp(driver, closeUp, seed);
        DriverHand hand(driver, closeUp.closers);
        ASSERT_FALSE(hand.Solved());
        const bool closedByScript = std::find(kClosedByTheirScripts.begin(), kClosedByTheirScripts.end(),
                                              closeUp.Puzzle()) != kClosedByTheirScripts.end();
        EXPECT_TRUE(PlayThrough::SolvePuzzle(closeUp.Puzzle(), hand));
        driver.Frame(1.0f);
        EXPECT_EQ(SolvedReports(driver), hand.Closed() ? 0u : 1u);
        EXPECT_EQ(hand.Closed(), closedByScript);
        EXPECT_EQ(driver.UsedSkips(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, CloseUpSolving, ::testing::ValuesIn(CloseUps()),
                         [](const ::testing::TestParamInfo<CloseUp>& info) { return info.param.script; });

TEST(PuzzleSolvers, TheGalleryHasOneCloseUpForEveryPuzzleName)
{
    std::vector<CloseUp> closeUps = CloseUps();
    std::set<std::string> names;
    for (const CloseUp& closeUp : closeUps)
        names.insert(closeUp.Puzzle());
    EXPECT_EQ(closeUps.size(), 35u);
    EXPECT_EQ(names.size(), 35u);
}

TEST(PuzzleSolvers, ANameWithoutASolverOrAClosedCloseUpIsNotSolved)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.File("run"));
    std::vector<CloseUp> closeUps = CloseUps();
    ASSERT_FALSE(closeUps.empty());
    OpenCloseUp(driver, closeUps.front(), 1);
    DriverHand hand(driver);
    EXPECT_FALSE(PlayThrough::SolvePuzzle("no_such_puzzle", hand));
    driver.DeletePuzzles();
    EXPECT_FALSE(PlayThrough::SolvePuzzle(closeUps.front().Puzzle(), hand));
    EXPECT_EQ(SolvedReports(driver), 0u);
}
