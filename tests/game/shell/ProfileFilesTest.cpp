/*
 * Tests how a player's record passes through a key-value store, how a folder of numbered .profile
 * files is scanned, searched and given a free path, and how the LastProfile file is parsed,
 * written and read. The folder tests build real files in a temporary folder and compare the scan's
 * return value, a count of faulty files, with the records it lists. Two of the LastProfile tests
 * work in the shared user data folder instead, and clear it before writing. Failure cases start
 * from a known value, so that an output left alone can be told from one overwritten.
 */
#include "ProfileFiles.h"
#include "FolderSearch.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "ProfileStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Builds the string byte by byte, so zeros stay in it where a plain string literal would end at
// the first one. 255 becomes the single byte 0xFF.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// ASSERT_TRUE in a helper returns from the helper alone: after a failed save the calling test is
// marked failed but runs on.
void WriteStore(const std::string& path, const std::string& name)
{
    Tesk::ProfileStore store;
    store.SetString("PROFILE_NAME", name.c_str());
    ASSERT_TRUE(store.Save(path.c_str()));
}

TEST(ProfileInfo, AFreshRecordStoresOnlyItsUnlockedExtras)
{
    Tesk::ProfileInfo fresh;
    Tesk::ProfileStore store;
    EXPECT_TRUE(fresh.Save(&store));
    // The whole map is compared, so a field stored at its default, such as a zero MO or the
    // mMOTotal of 22, would show up as an extra key.
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected["EXTRA_" + std::to_string(i)] = "1";
    EXPECT_EQ(store.GetEntries(), expected);

    // A file without those keys loads with every extra locked; the name, path and total stay.
    Tesk::ProfileInfo loaded;
    loaded.mName = "Ann";
    loaded.mPath = "/p";
    loaded.mMOTotal = 5;
    Tesk::ProfileStore empty;
    EXPECT_TRUE(loaded.Load(&empty));
    for (bool extra : loaded.mExtras)
        EXPECT_FALSE(extra);
    EXPECT_EQ(loaded.mName, "Ann");
    EXPECT_EQ(loaded.mPath, "/p");
    EXPECT_EQ(loaded.mMOTotal, 5);
}

TEST(ProfileInfo, EveryFieldGoesThroughTheStore)
{
    Tesk::ProfileInfo record;
    // Extras start unlocked, so the locked one is the change to carry over. It is stored as no
    // value, and loading must turn the new record's default true back to false.
    record.mExtras[2] = false;
    record.mAchievements[4] = true;
    record.MO = 7;
    record.SGPage = 3;
    record.bDifficulty = true;
    record.bDifficultySelected = true;
    record.fGlobalTime = 2.5678f;
    Tesk::ProfileStore store;
    record.Save(&store);
    // The time is kept as whole thousandths, cut and not rounded: 2.5678 becomes 2567 and loads as
    // 2.567.
    EXPECT_STREQ(store.GetString("fGlobalTime"), "2567");
    EXPECT_STREQ(store.GetString("ACH_4"), "1");
    EXPECT_STREQ(store.GetString("EXTRA_2"), "");

    Tesk::ProfileInfo back;
    back.Load(&store);
    EXPECT_FALSE(back.mExtras[2]);
    EXPECT_TRUE(back.mExtras[3]);
    EXPECT_TRUE(back.mAchievements[4]);
    EXPECT_EQ(back.MO, 7);
    EXPECT_EQ(back.SGPage, 3);
    EXPECT_TRUE(back.bDifficulty);
    EXPECT_TRUE(back.bDifficultySelected);
    EXPECT_FLOAT_EQ(back.fGlobalTime, 2.567f);

    // 0.0004 is 0.4 thousandths, cut to 0, and a zero is not stored.
    record.fGlobalTime = 0.0004f;
    Tesk::ProfileStore tiny;
    record.Save(&tiny);
    EXPECT_STREQ(tiny.GetString("fGlobalTime"), "");

    back.Reset();
    EXPECT_TRUE(back.mExtras[2]);
    EXPECT_FALSE(back.mAchievements[4]);
    EXPECT_EQ(back.mMOTotal, 22);
    EXPECT_EQ(back.fGlobalTime, 0);
}

TEST(ProfileFolder, IsTheMakersFolderUnderTheUserData)
{
    EXPECT_EQ(Tesk::GetProfileFolder("Velmoor"), Platform::GetUserDataFolder() + "/Quenrow/Velmoor");
}

TEST(ProfileFolder, AMissingOrEmptyFolderScansToNothing)
{
    TeskTest::TempDir dir;
    // Two records are put in beforehand, so an empty list afterwards shows that the scan clears
    // what it was given.
    std::vector<Tesk::ProfileInfo> profiles(2);
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.File("none"), true, &profiles), 0);
    EXPECT_TRUE(profiles.empty());
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), true, &profiles), 0);
    EXPECT_TRUE(profiles.empty());
}

TEST(ProfileFolder, ListsInFileNameOrderAndSkipsFolders)
{
    TeskTest::TempDir dir;
    // Names sort as text, not as numbers: 10.profile comes before 2.profile because '1' is less
    // than '2'. The files are made in another order so that creation order cannot pass the test.
    WriteStore(dir.File("2.profile"), "Cid");
    WriteStore(dir.File("0.profile"), "Ann");
    WriteStore(dir.File("10.profile"), "Bo");
    // A folder with a profile's name is neither listed nor counted as a fault, hence the 0 below.
    Platform::MakeFolder(dir.File("5.profile"));
    std::vector<Tesk::ProfileInfo> profiles;
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), false, &profiles), 0);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0].mName, "Ann");
    EXPECT_EQ(profiles[1].mName, "Bo");
    EXPECT_EQ(profiles[1].mPath, dir.File("10.profile"));
    EXPECT_EQ(profiles[2].mName, "Cid");
    // The search ignores case and returns an index into the list, or -1 when no record has the
    // name.
    EXPECT_EQ(Tesk::FindProfile(profiles, "bO"), 1);
    EXPECT_EQ(Tesk::FindProfile(profiles, "Dan"), -1);
}

TEST(ProfileFolder, OnlyADamagedFileIsDeletedAndOnlyWhenAsked)
{
    TeskTest::TempDir dir;
    WriteStore(dir.File("0.profile"), "Ann");
    std::string damaged = TeskTest::ReadFileBytes(dir.File("0.profile"));
    // One flipped bit in the first byte is enough for the file to count as damaged. 0.profile
    // itself stays intact.
    damaged[0] = static_cast<char>(damaged[0] ^ 1);
    dir.Write("5.profile", damaged);
    // A file that cannot be read (here a link to nothing) may be fine: counted, never deleted.
    ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("7.profile").c_str()), 0);

    std::vector<Tesk::ProfileInfo> profiles;
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), false, &profiles), 2);
    EXPECT_EQ(profiles.size(), 1u);
    Platform::FileInfo info;
    EXPECT_TRUE(Platform::GetFileInfo(dir.File("5.profile"), &info));
    // While it is there, its number stays taken.
    EXPECT_EQ(Tesk::FindFreeProfilePath(dir.Path()), dir.File("1.profile"));

    std::vector<Tesk::ProfileFileFault> faults;
    // The file removed by this scan still counts in its result, so 2 is returned again; the next
    // scan finds just the link and returns 1.
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), true, &profiles, &faults), 2);
    EXPECT_FALSE(Platform::GetFileInfo(dir.File("5.profile"), &info));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].mFileName, "5.profile");
    EXPECT_EQ(faults[0].mFate, Tesk::ProfileFileFault::Removed);
    EXPECT_EQ(faults[1].mFileName, "7.profile");
    EXPECT_EQ(faults[1].mFate, Tesk::ProfileFileFault::Unread);
    EXPECT_EQ(faults[1].mReason, "cannot be read");
    // readlink looks at the link itself, so it succeeds although the target does not exist.
    char target[256] = {};
    EXPECT_GT(readlink(dir.File("7.profile").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), true, &profiles), 1);
}

TEST(ProfileFolder, TheFirstNumberNoFileTakesIsFree)
{
    TeskTest::TempDir dir;
    EXPECT_EQ(Tesk::FindFreeProfilePath(dir.Path()), dir.File("0.profile"));
    dir.Write("0.profile", "x");
    dir.Write("2.profile", "x");
    EXPECT_EQ(Tesk::FindFreeProfilePath(dir.Path()), dir.File("1.profile"));
    // Numbers 0 to 99 are the whole range: with all of them taken the result is an empty path, not
    // 100.profile.
    for (int i = 0; i < 100; ++i)
        dir.Write(std::to_string(i) + ".profile", "x");
    EXPECT_EQ(Tesk::FindFreeProfilePath(dir.Path()), "");
}

struct LastProfileCase
{
    std::string bytes;
    bool read;
    std::string name;
};

TEST(LastProfile, ReadsTheLengthAndTheNameWithinBounds)
{
    // The length is four bytes, lowest first, and at most 255: {0, 1, 0, 0} means 256 and is
    // refused though all 256 letters follow. Bytes past the length are ignored, a zero byte ends
    // the name early, and a length greater than the bytes left fails.
    const LastProfileCase cases[] = {
        {Bytes({3, 0, 0, 0}) + "Ann", true, "Ann"},
        {Bytes({0, 0, 0, 0}), true, ""},
        {Bytes({3, 0, 0, 0}) + "Annie", true, "Ann"},
        {Bytes({5, 0, 0, 0}) + "A" + Bytes({0}) + "nn" + "x", true, "A"},
        {Bytes({4, 0, 0, 0}) + "Ann", false, "kept"},
        {Bytes({3, 0, 0}), false, "kept"},
        {Bytes({0, 1, 0, 0}) + std::string(256, 'a'), false, "kept"},
        {Bytes({255, 0, 0, 0}) + std::string(255, 'a'), true, std::string(255, 'a')},
        {Bytes({255, 255, 255, 255}) + "Ann", false, "kept"},
    };
    for (const LastProfileCase& c : cases)
    {
        std::string name = "kept";
        EXPECT_EQ(Tesk::ParseLastProfile(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                         c.bytes.size(), &name),
                  c.read);
        EXPECT_EQ(name, c.name);
    }
}

TEST(LastProfile, IsWrittenWholeWithItsFoldersMadeFirst)
{
    const std::string folder = Tesk::GetProfileFolder("Velmoor");
    // With the whole user data folder gone, the write has to make each folder on the way to the
    // file.
    Platform::RemoveTree(Platform::GetUserDataFolder());
    ASSERT_TRUE(Tesk::WriteLastProfile("Velmoor", "Ann Lee"));
    EXPECT_EQ(TeskTest::ReadFileBytes(folder + "/LastProfile"), Bytes({7, 0, 0, 0}) + "Ann Lee");
    std::string name = "old";
    Tesk::ReadLastProfile("Velmoor", &name);
    EXPECT_EQ(name, "Ann Lee");
    // No temporary file is left beside it.
    Platform::FolderSearch search;
    WIN32_FIND_DATAA entry;
    int files = 0;
    // Entries starting with a dot, such as "." and "..", are not counted.
    if (search.First(folder + "/*", &entry))
        do
            files += entry.cFileName[0] != '.';
        while (search.Next(&entry));
    EXPECT_EQ(files, 1);
}

TEST(ProfileFolder, PipesAndDevicesAreDamagedFilesNeverWaitedOnOrReadWhole)
{
    TeskTest::TempDir dir;
    WriteStore(dir.File("0.profile"), "Ann");
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a plain
    // read of either would hang the test or fill memory.
    ASSERT_EQ(mkfifo(dir.File("1.profile").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("2.profile").c_str()), 0);
    std::vector<Tesk::ProfileInfo> profiles;
    EXPECT_EQ(Tesk::ScanProfileFolder(dir.Path(), false, &profiles), 2);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].mName, "Ann");
    Tesk::ProfileStore store;
    EXPECT_FALSE(store.Load(dir.File("1.profile").c_str()));
    EXPECT_FALSE(store.Load(dir.File("2.profile").c_str()));
}

TEST(LastProfile, APipeOrDeviceLeavesTheName)
{
    const std::string folder = Tesk::GetProfileFolder("Velmoor");
    Platform::RemoveTree(Platform::GetUserDataFolder());
    ASSERT_TRUE(Tesk::WriteLastProfile("Velmoor", "Ann"));
    for (bool pipe : {true, false})
    {
        // The first turn removes the regular file written above, the second the pipe of the first
        // turn; mkfifo and symlink both fail on a name that exists.
        ASSERT_TRUE(Platform::DeleteFile(folder + "/LastProfile"));
        ASSERT_EQ(pipe ? mkfifo((folder + "/LastProfile").c_str(), 0600)
                       : symlink("/dev/zero", (folder + "/LastProfile").c_str()),
                  0);
        std::string name = "Bo";
        Tesk::ReadLastProfile("Velmoor", &name);
        EXPECT_EQ(name, "Bo");
    }
}

TEST(LastProfile, AMissingFileLeavesTheName)
{
    std::string name = "Ann";
    Tesk::ReadLastProfile("Velmoor", &name);
    EXPECT_EQ(name, "Ann");
}

} // namespace
