// The kept pair replaced as one: a write that fails after the start's check, or a checkpoints file
// that cannot take its name after the recording has taken its own, leaves the output folder byte
// for byte as it was, with no temporary beside the pair.
#include "KeptRecording.h"
#include "FolderContents.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

using PlayThroughFolders::FolderContents;
using PlayThroughFolders::Listing;
using PlayThroughFolders::ReadFolder;

const std::string kNewRecording(100, 'r');

// Twenty checkpoints: some 900 bytes, well over the recording.
std::vector<PlayThrough::Checkpoint> NewCheckpoints()
{
    std::vector<PlayThrough::Checkpoint> checkpoints;
    for (int i = 0; i < 20; ++i)
        checkpoints.push_back({"stage" + std::to_string(i), 100 * i, 0x1234u + i, 0x5678u + i});
    return checkpoints;
}

void WriteKeptPair(const TeskTest::TempDir& folder)
{
    folder.Write("out/playthrough.dmo", "the kept recording");
    folder.Write("out/playthrough.checkpoints", "main-menu 230 08447d6703daf21e 0000000000000001\n");
}

struct CutWriteCase
{
    const char* what;
    // Files may grow to this many bytes.
    rlim_t limit;
    // The file the failure names.
    const char* cut;
};

class KeptRecordingCutWrite : public testing::TestWithParam<CutWriteCase>
{
};

TEST_P(KeptRecordingCutWrite, LeavesTheKeptPairAsItWas)
{
    const TeskTest::TempDir folder;
    WriteKeptPair(folder);
    folder.Write("recording.dmo", kNewRecording);
    const std::string out = folder.File("out");
    const FolderContents kept = ReadFolder(out);
    std::string error;
    ASSERT_TRUE(PlayThrough::CanKeepRecording(out, error)) << error;

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = GetParam().limit;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written =
        PlayThrough::KeepRecording(folder.File("recording.dmo"), NewCheckpoints(), out, error);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + out + "/" + GetParam().cut + ": File too large");
    const FolderContents after = ReadFolder(out);
    EXPECT_TRUE(after == kept) << "before: " << Listing(kept) << "\nafter: " << Listing(after);
}

INSTANTIATE_TEST_SUITE_P(Limits, KeptRecordingCutWrite,
                         testing::Values(CutWriteCase{"TheRecording", 16, "playthrough.dmo"},
                                         CutWriteCase{"TheCheckpoints", 512, "playthrough.checkpoints"}),
                         [](const testing::TestParamInfo<CutWriteCase>& info) { return info.param.what; });

struct TakenNameCase
{
    const char* what;
    bool recordingKept;
};

class KeptRecordingTakenName : public testing::TestWithParam<TakenNameCase>
{
};

// A folder with a file in it takes the checkpoints' name once both are written: the recording has
// its name already when the checkpoints' rename fails.
TEST_P(KeptRecordingTakenName, PutsTheRecordingBackWhenTheCheckpointsCannotTakeTheirs)
{
    const TeskTest::TempDir folder;
    WriteKeptPair(folder);
    if (!GetParam().recordingKept)
        std::filesystem::remove(folder.File("out/playthrough.dmo"));
    const std::string out = folder.File("out");
    PlayThrough::KeptRecording pair;
    std::string error;
    ASSERT_TRUE(pair.Open(out, error)) << error;
    ASSERT_TRUE(pair.Write(kNewRecording, NewCheckpoints(), error)) << error;
    std::filesystem::remove(folder.File("out/playthrough.checkpoints"));
    folder.Write("out/playthrough.checkpoints/held", "a file");
    // The pair's temporaries go with the failure.
    FolderContents kept = ReadFolder(out);
    std::erase_if(kept, [](const auto& entry) { return entry.first.front() == '.'; });

    EXPECT_FALSE(pair.Commit(error));
    EXPECT_EQ(error.rfind("cannot write " + out + "/playthrough.checkpoints: ", 0), 0u) << error;
    const FolderContents after = ReadFolder(out);
    EXPECT_TRUE(after == kept) << "before: " << Listing(kept) << "\nafter: " << Listing(after);
}

INSTANTIATE_TEST_SUITE_P(Pairs, KeptRecordingTakenName,
                         testing::Values(TakenNameCase{"ARecordingKept", true},
                                         TakenNameCase{"NoRecordingYet", false}),
                         [](const testing::TestParamInfo<TakenNameCase>& info) { return info.param.what; });

} // namespace
