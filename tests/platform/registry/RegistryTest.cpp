#include "Registry.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace
{

class RegistryTest : public ::testing::Test
{
protected:
    RegistryTest() { Platform::SetRegistryFilePath(dir.File("sub/registry.txt")); }
    ~RegistryTest() override { Platform::SetRegistryFilePath(""); }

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
    ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Maker\\Game", "DEMOJUMPTIME", "2"));
    EXPECT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Maker\\Game", "DemoJumpTime", &value));
    EXPECT_EQ(value, "2");
    EXPECT_FALSE(Platform::RegistryGetValue("SOFTWARE\\Maker", "Game\\DemoJumpTime2", &value));
}

TEST_F(RegistryTest, TextsWithSeparatorsAndLineBreaksSurviveTheFile)
{
    std::string odd = "a=b\nc%41\r\x01 end";
    ASSERT_TRUE(Platform::RegistrySetValue("K=ey\n", "N%me", odd));
    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("K=ey\n", "N%me", &value));
    EXPECT_EQ(value, odd);
    std::string file = TeskTest::ReadFileBytes(dir.File("sub/registry.txt"));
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
    std::string path = other.Write("registry.txt", "no separator\nK\\N=v%4\n%zz=%41\n=\n");
    Platform::SetRegistryFilePath(path);
    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("K", "N", &value));
    EXPECT_EQ(value, "v%4");
    EXPECT_TRUE(Platform::RegistrySetValue("K", "M", "w"));
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenReportsFailure)
{
    std::string blocker = dir.Write("plain", "x");
    Platform::SetRegistryFilePath(blocker + "/registry.txt");
    EXPECT_FALSE(Platform::RegistrySetValue("K", "N", "v"));
}
