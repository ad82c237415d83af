/*
 * Checks how the application keeps its settings in a file of its product's folder under the user's
 * data folder. Values written through the application are checked by loading the file apart from
 * it, and files prepared by hand are read back through the application. Single values come first,
 * then WriteSettings and ReadSettings, which carry a whole set of members to and from named keys
 * and keep a mark that tells whether the last run ended cleanly. The registry is a separate store,
 * and erasing from it must leave the settings file alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Folders.h"
#include "HeadlessApp.h"
#include "PlatformFiles.h"
#include "ProfileStore.h"
#include "Registry.h"
#include "ScopedUserHome.h"
#include "TempDir.h"

namespace
{

class SettingsTest : public ::testing::Test
{
protected:
    // The product name is part of the settings path, so it has to be set before anything is read
    // or written.
    SettingsTest() { app.mProductName = "SettingsTestProduct"; }

    std::string SettingsFile() const { return mHome.Path() + "/Quenrow/SettingsTestProduct/settings.dat"; }

    // Loads the settings apart from the application object, so a test sees what reached the disk.
    // It is called again after further writes.
    Tesk::ProfileStore StoredFile() const { return mHome.StoredSettings("SettingsTestProduct"); }

    // Declared before the application so that it is set up first and torn down last; whatever the
    // application stores while it is being destroyed still lands in this home.
    TeskTest::ScopedUserHome mHome;
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
};

} // namespace

TEST_F(SettingsTest, PathIsInThePerUserDataFolder)
{
    EXPECT_EQ(app.GetSettingsPath(), SettingsFile());
}

TEST_F(SettingsTest, WriteMakesTheFoldersAndStoresTheText)
{
    EXPECT_TRUE(app.WriteSettingInteger("Zero", 0));
    EXPECT_TRUE(app.WriteSettingBoolean("Off", false));
    EXPECT_TRUE(app.WriteSettingString("Name", "Ann"));
    // The five bytes hold a zero in the middle. Read back as a string the value ends there, which
    // is why the check below expects just "ab".
    EXPECT_TRUE(app.WriteSettingData("Blob", "ab\0cd", 5));
    Tesk::ProfileStore stored = StoredFile();
    EXPECT_STREQ(stored.GetString("Zero"), "0");
    EXPECT_STREQ(stored.GetString("Off"), "0");
    EXPECT_STREQ(stored.GetString("Name"), "Ann");
    EXPECT_STREQ(stored.GetString("Blob"), "ab");
}

TEST_F(SettingsTest, ReadsGiveTheStoredValuesAndLeaveMissingOnesAlone)
{
    app.WriteSettingInteger("Count", -42);
    app.WriteSettingBoolean("Flag", true);
    app.WriteSettingString("Text", "hello");

    // The variables start with values other than the stored ones, so a read that reports success
    // without filling them in would be noticed.
    int count = 5;
    bool flag = false;
    std::string text = "unchanged";
    EXPECT_TRUE(app.ReadSettingInteger("Count", count));
    EXPECT_TRUE(app.ReadSettingBoolean("Flag", flag));
    EXPECT_TRUE(app.ReadSettingString("Text", text));
    EXPECT_EQ(count, -42);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "hello");

    // A failed read leaves the variable as it was, so a caller can put its default there
    // beforehand and ignore the result.
    int missing = 9;
    std::string missingText = "keep";
    EXPECT_FALSE(app.ReadSettingInteger("Nope", missing));
    EXPECT_FALSE(app.ReadSettingString("Nope", missingText));
    EXPECT_EQ(missing, 9);
    EXPECT_EQ(missingText, "keep");
    char data[256];
    // The key exists and the buffer is larger than the value, so the refusal is not due to a
    // missing key or too little room: a value stored as a string is not given out as data.
    int length = sizeof(data);
    EXPECT_FALSE(app.ReadSettingData("Text", data, &length));
}

TEST_F(SettingsTest, AnEmptyStringKeepsTheOldValueInTheFile)
{
    app.WriteSettingString("Text", "first");
    // Writing an empty string neither clears nor removes the key.
    app.WriteSettingString("Text", "");
    EXPECT_STREQ(StoredFile().GetString("Text"), "first");
}

TEST_F(SettingsTest, EveryReadReloadsTheFile)
{
    app.WriteSettingInteger("Value", 1);
    // A second store overwrites the file behind the application's back. The application wrote 1
    // itself, so it can get 2 only by loading the file again.
    Tesk::ProfileStore other;
    other.SetString("Value", "2");
    ASSERT_TRUE(other.Save(SettingsFile().c_str()));
    int value = 0;
    EXPECT_TRUE(app.ReadSettingInteger("Value", value));
    EXPECT_EQ(value, 2);
}

TEST_F(SettingsTest, ACorruptFileReadsAsEmptyAndTheNextWriteReplacesIt)
{
    app.WriteSettingInteger("A", 1);
    app.WriteSettingInteger("B", 2);
    std::string bytes = TeskTest::ReadFileBytes(SettingsFile());
    // One flipped bit in the last byte keeps the file's length, so the damage has to be found from
    // the content.
    bytes[bytes.size() - 1] ^= 0x10;
    ASSERT_TRUE(Platform::WriteWholeFile(SettingsFile(), bytes));

    int value = 0;
    EXPECT_FALSE(app.ReadSettingInteger("A", value));
    EXPECT_TRUE(app.WriteSettingInteger("C", 3));
    Tesk::ProfileStore stored = StoredFile();
    // The write starts from an empty store, so A and B are gone and C is the one entry left.
    EXPECT_EQ(stored.GetEntries().size(), 1u);
    EXPECT_STREQ(stored.GetString("C"), "3");
}

TEST_F(SettingsTest, AWriteThatCannotReachTheDiskReportsFailure)
{
    // The product folder's place is taken by a plain file, so no folder can be made there.
    ASSERT_TRUE(app.WriteSettingInteger("A", 1));
    // The first write has already made the Quenrow folder, so the plain file can be put inside it.
    std::string productFolder = mHome.Path() + "/Quenrow/Blocked";
    ASSERT_TRUE(Platform::WriteWholeFile(productFolder, "not a folder"));
    app.mProductName = "Blocked";
    EXPECT_FALSE(app.WriteSettingInteger("A", 2));
    EXPECT_FALSE(app.WriteSettingString(std::string(300, 'k'), "v"));
}

TEST_F(SettingsTest, WriteSettingsStoresTheNineKeys)
{
    // 0.29 * 100 is slightly below 29 in a double and the fraction is cut off, hence 28 in the
    // table below; 0.8 gives exactly 80.
    app.mMusicVolume = 0.29;
    app.mSfxVolume = 0.8;
    // With two mutes, one of them automatic, Muted is stored as 1: the automatic one is not
    // carried over to the next run.
    app.mMuteCount = 2;
    app.mAutoMuteCount = 1;
    // ScreenMode has the opposite sense of this member: not windowed is stored as 1.
    app.mIsWindowed = false;
    app.mPreferredX = -1;
    app.mPreferredY = 33;
    app.mCustomCursorsEnabled = true;
    app.mWaitForVSync = false;
    app.WriteSettings();

    Tesk::ProfileStore stored = StoredFile();
    struct Expected
    {
        const char* key;
        const char* value;
    } expected[] = {
        {"MusicVolume", "28"},  {"SfxVolume", "80"},  {"Muted", "1"},
        {"ScreenMode", "1"},    {"PreferredX", "-1"}, {"PreferredY", "33"},
        {"CustomCursors", "1"}, {"InProgress", "0"},  {"WaitForVSync", "0"},
    };
    // The count catches a key that is written but missing from the table, which the loop alone
    // would not show.
    EXPECT_EQ(stored.GetEntries().size(), 9u);
    for (const Expected& e : expected)
        EXPECT_STREQ(stored.GetString(e.key), e.value) << e.key;
}

TEST_F(SettingsTest, ReadSettingsAppliesTheKeysAndMarksTheRunInProgress)
{
    // ReadSettings does nothing with the file while this key is empty, so it has to be set for the
    // values below to be applied.
    app.mRegKey = "Quenrow\\Test";
    Tesk::ProfileStore file;
    // Volumes are stored as whole percents and divided by 100 when read. 28 becomes 0.28, so a
    // volume of 0.29 comes back from a write and a read as 0.28.
    file.SetString("MusicVolume", "28");
    file.SetString("SfxVolume", "55");
    file.SetString("Muted", "2");
    file.SetString("ScreenMode", "1");
    file.SetString("PreferredX", "12");
    file.SetString("PreferredY", "-7");
    file.SetString("CustomCursors", "1");
    file.SetString("WaitForVSync", "1");
    file.SetString("InProgress", "1");
    // No application write has made the folders yet, so they are made here, the parent first.
    Platform::MakeFolder(mHome.Path() + "/Quenrow");
    Platform::MakeFolder(mHome.Path() + "/Quenrow/SettingsTestProduct");
    ASSERT_TRUE(file.Save(SettingsFile().c_str()));

    app.ReadSettings();
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.28);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.55);
    EXPECT_EQ(app.mMuteCount, 2);
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_EQ(app.mPreferredX, 12);
    EXPECT_EQ(app.mPreferredY, -7);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_TRUE(app.mWaitForVSync);
    // The file still held InProgress 1 from the run before, which means that run never got to
    // WriteSettings, where the mark goes back to 0.
    EXPECT_FALSE(app.mLastRunEndedCleanly);
    EXPECT_STREQ(StoredFile().GetString("InProgress"), "1");
}

TEST_F(SettingsTest, ReadSettingsWithoutARegistryKeyReadsAndWritesNothing)
{
    app.ReadSettings();
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_TRUE(TeskTest::ReadFileBytes(SettingsFile()).empty());

    // The property is used when the registry key is empty. From then on the file is read, and the
    // mark is written even though no file existed before.
    app.SetString("RegistryKey", L"FromProperties");
    app.ReadSettings();
    EXPECT_EQ(app.mRegKey, "FromProperties");
    EXPECT_STREQ(StoredFile().GetString("InProgress"), "1");
}

TEST_F(SettingsTest, ScreenSaverModeDoesNotMarkTheRunInProgress)
{
    app.mRegKey = "Key";
    app.mIsScreenSaver = true;
    app.WriteSettingInteger("MusicVolume", 10);
    app.ReadSettings();
    // The stored values are still applied in this mode; just the mark is left out.
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.1);
    EXPECT_STREQ(StoredFile().GetString("InProgress"), "");
}

TEST_F(SettingsTest, EraseRegistryValueDeletesFromTheValueStoreOnly)
{
    std::string registry = mHome.Path() + "/registry.txt";
    Platform::SetRegistryFilePath(registry);
    app.mRegKey = "Quenrow\\Game\\";
    ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Quenrow\\Game\\Test3D", "RuntimeError", "x"));
    ASSERT_TRUE(Platform::RegistrySetValue("SOFTWARE\\Quenrow\\Game", "Is3D", "1"));
    // The same name is put in the settings file as well, to show that the erase reaches the
    // registry alone.
    app.WriteSettingString("Test3D\\RuntimeError", "Blt failed");

    // The part after the last backslash is the value's name and the part before it a subkey below
    // the application's key, so Is3D one level up must survive.
    app.EraseRegistryValue("Test3D\\RuntimeError");
    std::string value;
    EXPECT_FALSE(Platform::RegistryGetValue("SOFTWARE\\Quenrow\\Game\\Test3D", "RuntimeError", &value));
    EXPECT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Quenrow\\Game", "Is3D", &value));
    EXPECT_STREQ(StoredFile().GetString("Test3D\\RuntimeError"), "Blt failed");

    // Without a registry key the erase has no place to work in and leaves the values alone.
    app.mRegKey.clear();
    app.EraseRegistryValue("Is3D");
    EXPECT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Quenrow\\Game", "Is3D", &value));
    Platform::SetRegistryFilePath("");
}
