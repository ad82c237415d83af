// The demo game played through by the scripted player, as a person plays it: from a new player to
// QUIT through the input queue, its stages checked on the way, recorded as a demo and kept with its
// checkpoints as the program keeps them; the demo replayed gives the same checkpoints and the same
// final profile, and a doctored demo or checkpoint file fails naming the first checkpoint that
// differs. A few of the gallery's doors only: the whole gallery is the kept demo's, which CI
// replays (the test demo_replay).
#include "PlayThrough.h"
#include "DemoReplay.h"
#include "KeptRecording.h"
#include "PuzzleSolvers.h"
#include "TempDir.h"

#include "DemoFile.h"
#include "ImageLib.h"
#include "KivFile.h"
#include "ProfileFiles.h"
#include "ProfileStore.h"
#include "SceneRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

const std::string kPlayProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";
// The suite's play writes the frame the game draws every this many updates.
constexpr int kShotEvery = 200;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> FinalProfile()
{
    Tesk::ProfileStore profile;
    EXPECT_TRUE(profile.Load((Tesk::GetProfileFolder("Velmoor") + "/0.profile").c_str()));
    return profile.GetEntries();
}

// Every scene the suite's play makes with its tables read, and every scene the start's checks look
// at, by name without case.
class SceneRecord : public Tesk::SceneWatcher
{
public:
    void SceneMade(const Tesk::KivFile& scene) override
    {
        if (scene.mLoaded)
            mMade.insert(Upper(scene.mName));
    }
    void SceneChecked(const std::string& name) override { mChecked.insert(Upper(name)); }

    std::set<std::string> mMade;
    std::set<std::string> mChecked;

private:
    static std::string Upper(std::string name)
    {
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
};

// One recorded play for the suite: the desk, the study, the garden, two gallery doors (the barn
// door skipped on purpose) and the credits. Its frames go to a folder named relative to the
// suite's folder, made the working folder as a person's shell would be, while the game works
// from its program folder.
class PlayThroughTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolder = new TeskTest::TempDir();
        PlayThrough::IsolateUserFolders(sFolder->File("record-home"));
        PlayThrough::PlayThroughSetup setup;
        setup.programFolder = kPlayProgramFolder;
        setup.demoFile = sFolder->File("record-home/recording.dmo");
        setup.solver = &PlayThrough::SolvePuzzle;
        setup.skipped = {"PUZZLE_BARNDOOR"};
        setup.galleryDoors = 2;
        setup.shotsFolder = "out/shots";
        setup.shotEvery = kShotEvery;
        const std::filesystem::path workingFolder = std::filesystem::current_path();
        std::filesystem::current_path(sFolder->Path());
        sScenes = new SceneRecord();
        Tesk::SetSceneWatcher(sScenes);
        sRun = new PlayThrough::PlayThroughRun(PlayThrough::PlayDemoGame(setup));
        Tesk::SetSceneWatcher(nullptr);
        std::filesystem::current_path(workingFolder);
        sProfile = new std::map<std::string, std::string>();
        // A failure here skips every case, so a failed run says here why.
        for (const std::string& failure : sRun->failures)
            ADD_FAILURE() << "the run failed after " << sRun->updates << " updates, at the stage "
                          << (sRun->stages.empty() ? "(none)" : sRun->stages.back()) << ": " << failure;
        if (!sRun->failures.empty())
            return;
        *sProfile = FinalProfile();
        std::string error;
        EXPECT_TRUE(PlayThrough::KeepRecording(setup.demoFile, sRun->checkpoints, sFolder->Path(), error))
            << error;
    }

    static void TearDownTestSuite()
    {
        delete sProfile;
        delete sScenes;
        delete sRun;
        delete sFolder;
    }

    // A replay in a per-user folder of its own.
    static PlayThrough::ReplayResult Replay(const std::string& home, const std::string& demo,
                                            const std::string& checkpoints)
    {
        PlayThrough::IsolateUserFolders(sFolder->File(home));
        return PlayThrough::ReplayDemo(kPlayProgramFolder, demo, checkpoints);
    }

    static TeskTest::TempDir* sFolder;
    static PlayThrough::PlayThroughRun* sRun;
    static std::map<std::string, std::string>* sProfile;
    static SceneRecord* sScenes;
};

TeskTest::TempDir* PlayThroughTest::sFolder = nullptr;
PlayThrough::PlayThroughRun* PlayThroughTest::sRun = nullptr;
std::map<std::string, std::string>* PlayThroughTest::sProfile = nullptr;
SceneRecord* PlayThroughTest::sScenes = nullptr;

TEST_F(PlayThroughTest, PlaysFromANewPlayerToQuitThroughEveryStage)
{
    const std::vector<std::string> stages{
        "title",         "new player", "difficulty", "opening", "tutorial", "desk",
        "garden door",   "library",    "study",      "garden",  "gallery",  "PUZZLE_BARNDOOR",
        "PUZZLE_BEETLE", "gallery",    "ending",     "credits", "quit"};
    EXPECT_EQ(sRun->stages, stages);
    // The door skipped on purpose went by the hint button; the beetle's pieces, picked where the
    // close-up shows them, were all carried home.
    EXPECT_EQ(sRun->skippedPuzzles, std::vector<std::string>{"PUZZLE_BARNDOOR"});
    EXPECT_EQ(sRun->solvedPuzzles, std::vector<std::string>{"PUZZLE_BEETLE"});
    EXPECT_TRUE(sRun->unfinishedPuzzles.empty());
    EXPECT_EQ(sRun->checkpoints.size(), 20u);
}

TEST_F(PlayThroughTest, TheFinishedGameLeavesNoGameInTheProfileAndTheCreditsAchievement)
{
    EXPECT_EQ(sProfile->count("mScreenSelect->mID"), 0u);
    EXPECT_EQ(sProfile->count("SF.size"), 0u);
    ASSERT_EQ(sProfile->count("ACH_5"), 1u);
    EXPECT_EQ(sProfile->at("ACH_5"), "1");
    EXPECT_EQ(sProfile->at("PROFILE_NAME"), "Ann");
}

// The start's checks looked at every scene the game made for the player before play, but those the
// roster lets the game show damaged: a scene a maker adds under a name of its own is caught here.
TEST_F(PlayThroughTest, EveryScenePlayMadeWasCheckedBeforePlayOrIsNamedOptional)
{
    ASSERT_GT(sScenes->mMade.size(), 40u);
    for (const char* scene : {"GUI_PANEL", "DIARY", "ITEMS", "MAINMENU", "NEWGAME", "HALL"})
        EXPECT_EQ(sScenes->mMade.count(scene), 1u) << scene << " was not made: the record misses scenes";
    for (const std::string& scene : sScenes->mMade)
        EXPECT_TRUE(sScenes->mChecked.count(scene) == 1 || Tesk::IsOptionalScene(scene))
            << scene << " was made but never checked before play";
}

// The recording was made with the frames written (the replay below matches it, so writing them
// changed nothing the game did).
TEST_F(PlayThroughTest, AFrameIsWrittenEveryChosenNumberOfUpdatesNamedByUpdateAndStage)
{
    std::map<int, std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder->File("out/shots")))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > 12 && name[0] == 'u' && name.ends_with(".png"))
            frames[std::stoi(name.substr(1, 6))] = name.substr(8, name.size() - 12);
    }
    ASSERT_GT(sRun->updates, 10 * kShotEvery);
    for (int update = kShotEvery; update + kShotEvery <= sRun->updates; update += kShotEvery)
        EXPECT_EQ(frames.count(update), 1u) << "no frame at update " << update;
    // Named by the stage running, its blanks as dashes ("new player").
    std::vector<std::string> stages;
    for (std::string stage : sRun->stages)
    {
        std::replace(stage.begin(), stage.end(), ' ', '-');
        stages.push_back(stage);
    }
    for (const auto& [update, stage] : frames)
    {
        EXPECT_EQ(update % kShotEvery, 0) << update;
        EXPECT_NE(std::find(stages.begin(), stages.end(), stage), stages.end()) << stage;
    }
    EXPECT_EQ(frames.at(kShotEvery), "new-player");
    // The frames are what the screen showed: the first and the last differ.
    const auto picture = [&](int update) {
        char name[64];
        std::snprintf(name, sizeof(name), "out/shots/u%06d-%s.png", update, frames.at(update).c_str());
        return std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::ReadPNG(sFolder->File(name)));
    };
    const auto first = picture(kShotEvery);
    const auto last = picture(frames.rbegin()->first);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(first->GetWidth(), 1280);
    ASSERT_EQ(first->GetHeight(), 800);
    EXPECT_FALSE(std::equal(first->GetBits(), first->GetBits() + 1280 * 800, last->GetBits()));
}

TEST_F(PlayThroughTest, TheReplayMatchesEveryCheckpointAndLeavesTheSameProfile)
{
    const PlayThrough::ReplayResult result = Replay("replay-home", sFolder->File(PlayThrough::kRecordingName),
                                                    sFolder->File(PlayThrough::kCheckpointsName));
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(result.checkpointsMatched, 20);
    EXPECT_EQ(FinalProfile(), *sProfile);
}

TEST_F(PlayThroughTest, ADoctoredCheckpointFailsNamingIt)
{
    std::vector<PlayThrough::Checkpoint> checkpoints = sRun->checkpoints;
    ASSERT_EQ(checkpoints.size(), 20u);
    checkpoints[6].state ^= 1;
    PlayThrough::WriteCheckpointFile(sFolder->File("doctored.checkpoints"), checkpoints);
    const PlayThrough::ReplayResult result =
        Replay("doctored-checkpoint-home", sFolder->File(PlayThrough::kRecordingName),
               sFolder->File("doctored.checkpoints"));
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.checkpointsMatched, 6);
    EXPECT_EQ(result.message.rfind("checkpoint " + checkpoints[6].name + " differs", 0), 0u)
        << result.message;
}

TEST_F(PlayThroughTest, AFlippedByteInTheStreamFailsNamingTheFirstCheckpointThatDiffers)
{
    const std::string demo = ReadBytes(sFolder->File(PlayThrough::kRecordingName));
    ASSERT_GT(demo.size(), 400u);
    // A byte well inside the record stream, after the header and the markers, whose flip leaves
    // every record whole (a flip that does not is refused before the replay starts).
    std::string flipped;
    for (std::size_t at = demo.size() * 2 / 3; at < demo.size() && flipped.empty(); ++at)
    {
        std::string bytes = demo;
        bytes[at] ^= 0x5A;
        Tesk::DemoFileContents contents;
        std::string error;
        if (Tesk::ParseDemoFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "1.0",
                                "flipped.dmo", contents, error))
            flipped = bytes;
    }
    ASSERT_FALSE(flipped.empty());
    WriteBytes(sFolder->File("flipped.dmo"), flipped);
    const PlayThrough::ReplayResult result =
        Replay("flipped-home", sFolder->File("flipped.dmo"), sFolder->File(PlayThrough::kCheckpointsName));
    EXPECT_FALSE(result.passed);
    ASSERT_LT(result.checkpointsMatched, 20);
    const std::string first = sRun->checkpoints[static_cast<std::size_t>(result.checkpointsMatched)].name;
    EXPECT_NE(result.message.find("checkpoint " + first), std::string::npos) << result.message;
}

TEST(Checkpoints, TheFileReadsBackAndRefusesWhatIsNotACheckpoint)
{
    const std::vector<PlayThrough::Checkpoint> written{{"menu", 230, 0x08447d6703daf21eull, 1},
                                                       {"hall", 545, 0, 0xffffffffffffffffull}};
    std::vector<PlayThrough::Checkpoint> read;
    std::string error;
    ASSERT_TRUE(PlayThrough::ParseCheckpoints(PlayThrough::FormatCheckpoints(written), read, error)) << error;
    EXPECT_EQ(read, written);
    for (const char* text : {"menu 230 08447d6703daf21e\n", "menu x 08447d6703daf21e 0000000000000001\n",
                             "menu 230 08447d6703daf21E 0000000000000001\n",
                             "menu 230 08447d6703daf21e 0000000000000001 extra\n"})
    {
        EXPECT_FALSE(PlayThrough::ParseCheckpoints(text, read, error)) << text;
        EXPECT_EQ(error, "line 1 is not a checkpoint");
    }
}

} // namespace
