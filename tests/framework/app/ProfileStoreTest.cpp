/*
 * Checks the key and text store that keeps profiles and settings on disk: its exact bytes, what
 * its reader refuses, how typed values become text, and what a failed save leaves behind. The
 * usual path is to fill a store with setters, turn it into bytes with Serialize or Save, hand
 * those bytes to Parse or Load on another store, and compare the entries. Tests that need a
 * readable file with odd contents build the body by hand and put its ProfileChecksum in front. The
 * failed-save tests first write a small good file, then make a larger save fail over it.
 */
#include "ProfileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TempDir.h"

using Tesk::ProfileStore;

namespace
{

// Takes ints so that values above 127, such as 0xE8, can be listed without a narrowing error. Zero
// bytes count as content, because the string is built by length and not by a terminator.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string Serialize(const ProfileStore& store)
{
    return store.Serialize();
}

// Passes the length along with the pointer, because the bytes hold zeros: the file of an empty
// store is eight of them.
bool ParseBytes(ProfileStore& store, const std::string& bytes)
{
    return store.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A store whose file is well over 8 KiB.
void FillLarge(ProfileStore& store)
{
    std::string value(200, 'v');
    // An entry is two length bytes, a key of 7 or 8 bytes (Entry_0, Entry_10) and 200 bytes of
    // value. The hundred entries come to 20990 bytes and the file to 20998, far past the 4096-byte
    // limit set by the failed-save tests.
    for (int i = 0; i < 100; ++i)
        store.SetString(store.MakeKey("Entry", i), value.c_str());
}

} // namespace

// A file is a four-byte sum and a four-byte count, both little-endian, then per entry the key
// length, the value length, the key and the value, without terminators. The expected sums agree
// with XORing the body as little-endian four-byte words, a short last word filled up with zeros:
// for key a and value b, 0x00000001 ^ 0x62610101 = 0x62610100, stored as 00 01 61 62. Changing
// this layout would make files already written unreadable.
TEST(ProfileStoreTest, FileBytesMatchTheFormatExamples)
{
    struct Case
    {
        const char* value;
        std::string expected;
    } cases[] = {
        {nullptr, Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {"b", Bytes({0x00, 0x01, 0x61, 0x62, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x61, 0x62})},
        {"bc", Bytes({0x63, 0x02, 0x61, 0x62, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x61, 0x62, 0x63})},
    };
    TeskTest::TempDir dir;
    for (const Case& c : cases)
    {
        ProfileStore store;
        // A null value marks the empty store, which still writes its zero sum and zero count.
        if (c.value != nullptr)
            store.SetString("a", c.value);
        std::string path = dir.File("store.dat");
        ASSERT_TRUE(store.Save(path.c_str()));
        EXPECT_EQ(TeskTest::ReadFileBytes(path), c.expected);

        ProfileStore loaded;
        EXPECT_TRUE(loaded.Load(path.c_str()));
        EXPECT_EQ(loaded.GetEntries(), store.GetEntries());
    }
}

TEST(ProfileStoreTest, EntriesAreWrittenInByteOrderOfTheirKeys)
{
    ProfileStore store;
    store.SetString("b", "2");
    store.SetString("B", "1");
    store.SetString("a", "3");
    std::string bytes = Serialize(store);
    // Offset 4 skips the sum, offset 8 the count as well. Capital B is 0x42 and comes before a,
    // 0x61, so the order follows byte values and not the order of the setter calls.
    EXPECT_EQ(bytes.substr(4, 4), Bytes({3, 0, 0, 0}));
    EXPECT_EQ(bytes.substr(8), Bytes({1, 1, 'B', '1', 1, 1, 'a', '3', 1, 1, 'b', '2'}));
}

// A flip in the body changes the sum computed from it, and a flip in the stored sum no longer fits
// the unchanged body, so both kinds have to be refused.
TEST(ProfileStoreTest, EveryChangedBitIsRefusedAsCorrupt)
{
    ProfileStore store;
    store.SetString("MusicVolume", "40");
    store.SetString("Test3D\\RuntimeError", "Blt: DDERR_GENERIC");
    std::string good = Serialize(store);
    for (size_t byte = 0; byte < good.size(); ++byte)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string bad = good;
            bad[byte] = static_cast<char>(bad[byte] ^ (1 << bit));
            ProfileStore loaded;
            // This entry shows that a refused Parse empties the store instead of keeping what it
            // held.
            loaded.SetString("keep", "x");
            EXPECT_FALSE(ParseBytes(loaded, bad)) << "byte " << byte << " bit " << bit;
            EXPECT_TRUE(loaded.GetEntries().empty());
        }
    }
}

// A file too short to hold its count, the empty file included, is damaged like a cut one; only
// the eight bytes of an empty store load.
TEST(ProfileStoreTest, FilesShorterThanTheirCountAreDamaged)
{
    ProfileStore empty;
    // Four bytes are a sum with no count, and a fifth is a count cut short; both stay below the
    // eight bytes that sum and count need.
    struct Case
    {
        std::string bytes;
        bool loads;
    } cases[] = {
        {"", false},
        {Bytes({0}), false},
        {Bytes({0, 0, 0}), false},
        {Bytes({0, 0, 0, 0}), false},
        {Bytes({0, 1}), false},
        {Bytes({0, 0, 0, 0, 5}), false},
        {Serialize(empty), true},
    };
    for (const Case& c : cases)
    {
        ProfileStore store;
        store.SetString("old", "1");
        EXPECT_EQ(ParseBytes(store, c.bytes), c.loads) << c.bytes.size();
        EXPECT_TRUE(store.GetEntries().empty());
    }
    EXPECT_EQ(Serialize(empty).size(), 8u);

    TeskTest::TempDir dir;
    ProfileStore store;
    store.SetString("old", "1");
    EXPECT_FALSE(store.Load(dir.Write("empty.dat", "").c_str()));
    EXPECT_TRUE(store.GetEntries().empty());
}

TEST(ProfileStoreTest, LoadingStopsAtTheEndOfTheDataWhateverTheCount)
{
    // Claims 1000 entries, holds one and a cut-off second one; the checksum matches.
    std::string body = Bytes({0xE8, 0x03, 0, 0, 1, 1, 'a', 'b', 5, 5, 'c'});
    // E8 03 is 1000, lowest byte first. The second entry claims five bytes of key and five of
    // value, but one byte is left, so the reader keeps the first entry and still reports success.
    // The sum has to match, or Parse would refuse the file whatever its entries.
    uint32_t sum = Tesk::ProfileChecksum(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    std::string file =
        Bytes({int(sum & 0xFF), int((sum >> 8) & 0xFF), int((sum >> 16) & 0xFF), int(sum >> 24)}) + body;
    ProfileStore store;
    EXPECT_TRUE(ParseBytes(store, file));
    ASSERT_EQ(store.GetEntries().size(), 1u);
    EXPECT_STREQ(store.GetString("a"), "b");
}

// No writer produces a count below 0: such a file is damaged.
TEST(ProfileStoreTest, NegativeCountIsDamaged)
{
    std::string body = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 'a', 'b'});
    // Four FF bytes read as -1 in a signed 32-bit count. With a matching sum, the refusal can come
    // from the count alone.
    uint32_t sum = Tesk::ProfileChecksum(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    std::string file =
        Bytes({int(sum & 0xFF), int((sum >> 8) & 0xFF), int((sum >> 16) & 0xFF), int(sum >> 24)}) + body;
    ProfileStore store;
    store.SetString("old", "1");
    EXPECT_FALSE(ParseBytes(store, file));
    EXPECT_TRUE(store.GetEntries().empty());
}

TEST(ProfileStoreTest, DuplicateKeysKeepTheLaterValueAndTextsEndAtZero)
{
    // Three entries become two: k is given twice and ends as 2. The last entry has lengths of 2
    // that include a zero byte, so its key is z and not z with a zero behind it; otherwise the
    // lookup of z would miss.
    std::string body = Bytes({3, 0, 0, 0, 1, 1, 'k', '1', 1, 1, 'k', '2', 2, 2, 'z', 0, 'v', 0});
    uint32_t sum = Tesk::ProfileChecksum(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    std::string file =
        Bytes({int(sum & 0xFF), int((sum >> 8) & 0xFF), int((sum >> 16) & 0xFF), int(sum >> 24)}) + body;
    ProfileStore store;
    EXPECT_TRUE(ParseBytes(store, file));
    EXPECT_STREQ(store.GetString("k"), "2");
    EXPECT_STREQ(store.GetString("z"), "v");
}

// Setting an empty or zero value neither overwrites nor removes an entry, so a caller who wants a
// key gone has to call Remove.
TEST(ProfileStoreTest, SettersLeaveTheStoreUnchangedForEmptyZeroAndFalse)
{
    ProfileStore store;
    store.SetString("s", "old");
    store.SetString("i", "7");
    store.SetString("f", "9");
    store.SetString("b", "1");
    store.SetString("s", "");
    store.SetString("s", nullptr);
    store.SetString(nullptr, "x");
    store.SetInt("i", 0);
    store.SetFloat("f", 0.0f);
    // 0.0004 times 1000 is 0.4, which truncates to 0 and is then ignored like any zero.
    store.SetFloat("f", 0.0004f);
    store.SetBool("b", false);
    EXPECT_STREQ(store.GetString("s"), "old");
    EXPECT_STREQ(store.GetString("i"), "7");
    EXPECT_STREQ(store.GetString("f"), "9");
    EXPECT_STREQ(store.GetString("b"), "1");

    ProfileStore fresh;
    fresh.SetInt("i", 0);
    fresh.SetFloat("f", 0.0004f);
    fresh.SetBool("b", false);
    EXPECT_TRUE(fresh.GetEntries().empty());
}

TEST(ProfileStoreTest, TypedValuesConvertAsStored)
{
    ProfileStore store;
    store.SetFloat("f1", 1.5f);
    store.SetFloat("f2", -0.0015f);
    // Multiplied in single precision, as stored files hold them.
    store.SetFloat("f3", 0.7f);
    // Floats are stored as whole thousandths, cut toward zero: -0.0015 gives -1.5 and is kept as
    // -1. 0.29f is slightly below 0.29; in double precision the product would be 289.99999 and
    // truncate to 289, while in single precision it rounds to 290 first.
    store.SetFloat("f4", 0.29f);
    store.SetString("b2", "2");
    store.SetString("bm", "-1");
    store.SetString("trail", "42abc");
    store.SetString("huge", "99999999999999");
    store.SetInt("neg", -12);
    EXPECT_STREQ(store.GetString("f1"), "1500");
    EXPECT_STREQ(store.GetString("f2"), "-1");
    EXPECT_STREQ(store.GetString("f3"), "700");
    EXPECT_STREQ(store.GetString("f4"), "290");
    EXPECT_FLOAT_EQ(store.GetFloat("f1"), 1.5f);
    // Text 2 reads as true and -1 as false, so a stored number has to be above zero to count as
    // true.
    EXPECT_TRUE(store.GetBool("b2"));
    EXPECT_FALSE(store.GetBool("bm"));
    EXPECT_EQ(store.GetInt("trail"), 42);
    EXPECT_EQ(store.GetInt("huge"), INT_MAX);
    EXPECT_EQ(store.GetInt("neg"), -12);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_STREQ(store.GetString(nullptr), "");
}

// A length takes one byte in the file, so 255 is the longest key or value it can describe. A
// longer text drops its whole entry instead of being cut.
TEST(ProfileStoreTest, TextsOver255BytesAreRefusedSoTheFileStaysValid)
{
    ProfileStore store;
    std::string longest(255, 'k');
    std::string tooLong(256, 'k');
    store.SetString(longest.c_str(), longest.c_str());
    store.SetString(tooLong.c_str(), "v");
    store.SetString("v", tooLong.c_str());
    EXPECT_EQ(store.GetEntries().size(), 1u);

    ProfileStore reloaded;
    std::string bytes = Serialize(store);
    EXPECT_TRUE(ParseBytes(reloaded, bytes));
    EXPECT_EQ(reloaded.GetEntries(), store.GetEntries());
}

TEST(ProfileStoreTest, MakeKeyIsBoundedByItsBuffer)
{
    ProfileStore store;
    EXPECT_STREQ(store.MakeKey("Level", 3), "Level_3");
    EXPECT_STREQ(store.MakeKey2("Slot", 1, -2), "Slot_1_-2");
    std::string prefix(300, 'p');
    const char* key = store.MakeKey(prefix.c_str(), 12345);
    // The buffer holds 127 characters and a terminator. A prefix this long pushes the number out
    // entirely, so different indexes would yield the same key.
    EXPECT_EQ(std::string(key), std::string(127, 'p'));
}

TEST(ProfileStoreTest, LoadOfAMissingFileEmptiesTheStore)
{
    TeskTest::TempDir dir;
    ProfileStore store;
    store.SetString("a", "b");
    EXPECT_FALSE(store.Load(dir.File("absent.dat").c_str()));
    EXPECT_TRUE(store.GetEntries().empty());

    // A null path is turned away before the store is touched, unlike a missing file, which empties
    // it.
    store.SetString("a", "b");
    EXPECT_FALSE(store.Load(nullptr));
    EXPECT_EQ(store.GetEntries().size(), 1u);
    EXPECT_FALSE(store.Save(nullptr));
}

TEST(ProfileStoreTest, SaveIntoAFolderThatCannotExistFails)
{
    TeskTest::TempDir dir;
    // A plain file stands where the path needs a folder, so the folder can be neither opened nor
    // created.
    std::string blocker = dir.Write("plainfile", "x");
    ProfileStore store;
    store.SetString("a", "b");
    EXPECT_FALSE(store.Save((blocker + "/settings.dat").c_str()));
}

// The old file has to survive byte for byte, which rules out a Save that truncates the target and
// then writes into it.
TEST(ProfileStoreTest, FailedWriteReportsFailureAndKeepsTheOldFile)
{
    TeskTest::TempDir dir;
    std::string path = dir.File("profile.dat");
    ProfileStore small;
    small.SetString("name", "old");
    ASSERT_TRUE(small.Save(path.c_str()));
    std::string before = TeskTest::ReadFileBytes(path);

    ProfileStore large;
    FillLarge(large);
    // Writes past 4 KiB fail with "file too large" instead of ending the process.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The result is kept and judged later, so that the process-wide limit and signal handler are
    // restored before anything else writes a file.
    bool saved_ok = large.Save(path.c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(TeskTest::ReadFileBytes(path), before);
    ProfileStore reloaded;
    EXPECT_TRUE(reloaded.Load(path.c_str()));
    EXPECT_STREQ(reloaded.GetString("name"), "old");
}

TEST(ProfileStoreTest, AFileTheReaderWouldRefuseIsNeverWritten)
{
    TeskTest::TempDir dir;
    std::string path = dir.File("profile.dat");
    ProfileStore old;
    old.SetString("name", "old");
    ASSERT_TRUE(old.Save(path.c_str()));
    const std::string before = TeskTest::ReadFileBytes(path);

    // Long flags, as a script may set them, one more than the reader's bound holds. Keys of one
    // length make every entry the same size.
    const std::string value(ProfileStore::kMaxTextLength, 'v');
    auto key = [](int i) {
        char text[16];
        std::snprintf(text, sizeof(text), "Flag%06d", i);
        return std::string(text);
    };
    ProfileStore store;
    store.SetString(key(0).c_str(), value.c_str());
    // Sizes are measured rather than assumed: one holds the header and an entry, and the growth
    // from a second entry is the size of an entry, so one - entry is the 8-byte header.
    const size_t one = store.Serialize().size();
    store.SetString(key(1).c_str(), value.c_str());
    const size_t entry = store.Serialize().size() - one;
    // The division gives how many entries fit, and the 1 goes past the bound. With 267-byte
    // entries and a bound of 1000, (1000 - 8) / 267 is 3, so count is 4: 1076 bytes are too many,
    // while 3 entries take 809.
    const int count = static_cast<int>((ProfileStore::kMaxFileBytes - (one - entry)) / entry) + 1;
    for (int i = 2; i < count; ++i)
        store.SetString(key(i).c_str(), value.c_str());
    ASSERT_GT(store.Serialize().size(), ProfileStore::kMaxFileBytes);
    std::string failure;
    EXPECT_FALSE(store.Save(path.c_str(), &failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(TeskTest::ReadFileBytes(path), before);

    // One flag fewer is within the bound: written, and read back whole.
    store.Remove(key(count - 1).c_str());
    ASSERT_LE(store.Serialize().size(), ProfileStore::kMaxFileBytes);
    ASSERT_TRUE(store.Save(path.c_str()));
    ProfileStore reloaded;
    ASSERT_TRUE(reloaded.Load(path.c_str()));
    EXPECT_EQ(reloaded.GetEntries().size(), static_cast<size_t>(count - 1));
}

TEST(ProfileStoreTest, SaveKilledHalfWayLeavesTheOldFileLoadable)
{
    TeskTest::TempDir dir;
    std::string path = dir.File("settings.dat");
    ProfileStore small;
    small.SetString("name", "old");
    ASSERT_TRUE(small.Save(path.c_str()));
    std::string before = TeskTest::ReadFileBytes(path);

    // The limit is lowered in a child process, so the parent has nothing to restore and survives
    // if the signal kills the writer.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The write that crosses 4 KiB fails mid-file (or, where the writer does not hold the
        // signal off, kills the process with SIGXFSZ).
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        ProfileStore large;
        FillLarge(large);
        // _exit skips the exit handlers and buffered output copied from the parent by fork. Code 3
        // means that Save reported failure; 0 would mean that it claimed success, which the parent
        // counts as an error.
        _exit(large.Save(path.c_str()) ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    const bool failed = WIFEXITED(status) && WEXITSTATUS(status) == 3;
    EXPECT_TRUE(killed || failed) << "status " << status;

    EXPECT_EQ(TeskTest::ReadFileBytes(path), before);
    ProfileStore reloaded;
    EXPECT_TRUE(reloaded.Load(path.c_str()));
    EXPECT_STREQ(reloaded.GetString("name"), "old");
}

TEST(ProfileStoreTest, ARemovedKeyReadsAsMissingAndLeavesTheFile)
{
    ProfileStore store;
    store.SetString("p.o_3", "1");
    store.SetInt("gear_rod_id__2", 7);
    const std::string withBoth = store.Serialize();
    store.Remove("p.o_3");
    store.Remove("no_such_key");
    store.Remove(nullptr);
    EXPECT_STREQ(store.GetString("p.o_3"), "");
    EXPECT_EQ(store.GetInt("gear_rod_id__2"), 7);
    // Comparing with a store that never had the key shows that Remove leaves no trace in the
    // bytes, neither in the count nor as an empty entry. Removing an unknown or null key changes
    // nothing.
    ProfileStore only;
    only.SetInt("gear_rod_id__2", 7);
    EXPECT_EQ(store.Serialize(), only.Serialize());
    EXPECT_NE(store.Serialize(), withBoth);
}
