/*
 * Checks the registry that is kept in a file, through its get, set and delete calls and, in
 * places, the raw bytes they leave. The path of that file is one setting shared by the whole
 * process, so the fixture points it into a fresh folder before each test body and clears it
 * afterwards. Several tests then point it at a file or folder they prepared themselves, to see how
 * damaged, oversized or unwritable storage is reported.
 */
#include "Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TempDir.h"

namespace
{

class RegistryTest : public ::testing::Test
{
protected:
    RegistryTest() { Platform::SetRegistryFilePath(dir.File("sub/registry.txt")); }
    ~RegistryTest() override { Platform::SetRegistryFilePath(""); }

    // A member, so it exists before the constructor body asks it for a path and outlives the
    // destructor body that clears the setting.
    TeskTest::TempDir dir;
};

} // namespace

TEST_F(RegistryTest, ValuesAreStoredUnderTheirKeyWithoutLetterCase)
{
    std::string value;
    EXPECT_FALSE(Platform::RegistryGetValue("SOFTWARE\\Maker\\Game", "DemoJumpTime", &value));
    ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Maker\\Game", "DemoJumpTime", "1500"));
    EXPECT_TRUE(Platform::RegistryGetValue("software\\maker\\GAME", "demojumptime", &value));
    EXPECT_EQ(value, "1500");
    // Another spelling of the same name replaces the value rather than adding a second one beside
    // it.
    ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Maker\\Game", "DEMOJUMPTIME", "2"));
    EXPECT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Maker\\Game", "DemoJumpTime", &value));
    EXPECT_EQ(value, "2");
    EXPECT_FALSE(Platform::RegistryGetValue("SOFTWARE\\Maker", "Game\\DemoJumpTime2", &value));
}

TEST_F(RegistryTest, TextsWithSeparatorsAndLineBreaksSurviveTheFile)
{
    // The space after \x01 ends the hex escape, which would otherwise swallow the "e" of "end".
    // The "%41" must come back as these three characters, not decoded to a letter.
    std::string odd = "a=b\nc%41\r\x01 end";
    ASSERT_TRUE(Platform::RegistrySetValue("K=ey\n", "N%me", odd));
    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("K=ey\n", "N%me", &value));
    EXPECT_EQ(value, odd);
    std::string file = TeskTest::ReadFileBytes(dir.File("sub/registry.txt"));
    // Key and value each hold a line break, yet the file has only the one that ends its single
    // line, so breaks inside texts are stored in another form.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1);
}

TEST_F(RegistryTest, DeleteRemovesOnlyThatValue)
{
    Platform::RegistrySetValue("Key", "A", "1");
    Platform::RegistrySetValue("Key", "B", "2");
    EXPECT_TRUE(Platform::RegistryDeleteValue("KEY", "a"));
    EXPECT_FALSE(Platform::RegistryDeleteValue("Key", "A"));
    std::string value;
    EXPECT_FALSE(Platform::RegistryGetValue("Key", "A", &value));
    EXPECT_TRUE(Platform::RegistryGetValue("Key", "B", &value));
}

TEST_F(RegistryTest, AGarbledFileReadsWhatItCanAndIsNotFatal)
{
    TeskTest::TempDir other;
    // In turn: a line without "=", a value ending in a cut escape, a name with an invalid escape,
    // and a line with nothing on either side. Only the second is looked up, and its "%4" stays as
    // plain text.
    std::string path = other.Write("registry.txt", "no separator\nK\\N=v%4\n%zz=%41\n=\n");
    Platform::SetRegistryFilePath(path);
    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("K", "N", &value));
    EXPECT_EQ(value, "v%4");
    EXPECT_TRUE(Platform::RegistrySetValue("K", "M", "w"));
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenReportsFailure)
{
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // test runs with.
    std::string blocker = dir.Write("plain", "x");
    Platform::SetRegistryFilePath(blocker + "/registry.txt");
    EXPECT_FALSE(Platform::RegistrySetValue("K", "N", "v"));
}

// A file the reader refuses keeps every value it holds: a change is refused rather than written
// over it with the one new value.
TEST_F(RegistryTest, AFileTheReaderRefusesIsNeverRewritten)
{
    // Valid lines, more of them than the reader's 4 MB takes.
    std::string lines = "Key\\Kept=1\n";
    // The first line has 11 bytes, so the first padding value is "Padding11"; the text grows each
    // round, which keeps the names distinct. The loop stops at the first size above 4194304 bytes.
    while (lines.size() <= (4u << 20))
        lines += "Key\\Padding" + std::to_string(lines.size()) + "=" + std::string(200, 'p') + "\n";
    struct Case
    {
        const char* what;
        // Called only when its case's turn comes; the lambdas refer to this test's own folder and
        // lines.
        std::function<std::string()> make;
    };
    const Case cases[] = {{"a file over the bound", [&] { return dir.Write("large.txt", lines); }},
                          {"a folder", [&] {
                               std::filesystem::create_directories(dir.File("folder.txt"));
                               return dir.File("folder.txt");
                           }}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        Platform::SetRegistryFilePath(path);
        std::string value;
        EXPECT_FALSE(Platform::RegistryGetValue("Key", "Kept", &value));
        EXPECT_FALSE(Platform::RegistrySetValue("Key", "New", "2"));
        EXPECT_FALSE(Platform::RegistryDeleteValue("Key", "Kept"));
        if (!std::filesystem::is_directory(path))
        {
            // Compared inside EXPECT_TRUE so that a failure does not print two texts of over 4 MB.
            EXPECT_TRUE(TeskTest::ReadFileBytes(path) == lines) << "the file was rewritten";
        }
        else
        {
            EXPECT_TRUE(std::filesystem::is_empty(path));
        }
    }
}

TEST_F(RegistryTest, AWriteThatWouldPassTheReadersBoundIsRefused)
{
    ASSERT_TRUE(Platform::RegistrySetValue("Key", "A", "1"));
    // Each value fits; together they pass the 4 MB the reader takes.
    const std::string chunk(1u << 20, 'v');
    int stored = 0;
    while (stored < 8 && Platform::RegistrySetValue("Key", "Big" + std::to_string(stored), chunk))
        ++stored;
    // Three chunks take 3145728 bytes. A fourth brings the values alone to 4194304, and the keys,
    // names and A's line push the file past the bound, so "Big3" is refused. The limit of 8 ends
    // the loop should no write be refused.
    EXPECT_EQ(stored, 3);
    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("Key", "A", &value));
    EXPECT_TRUE(Platform::RegistryGetValue("Key", "Big2", &value));
    EXPECT_FALSE(Platform::RegistryGetValue("Key", "Big3", &value));
    // Still a file the reader takes: values set later are kept beside the earlier ones.
    EXPECT_TRUE(Platform::RegistrySetValue("Key", "B", "2"));
    EXPECT_TRUE(Platform::RegistryGetValue("Key", "A", &value));
    EXPECT_TRUE(Platform::RegistryGetValue("Key", "Big0", &value));
}
