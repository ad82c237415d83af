/*
 * Checks that setting a wallpaper copies the chosen picture into the pictures folder, and that
 * failures are returned without leaving a folder behind. The folder comes from environment
 * variables, so each test points them into its own temporary directory through ScopedEnv, which
 * puts the old values back at the end of the scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempDir.h"
#include "Wallpaper.h"

namespace
{

// Sets an environment variable for the life of the object (unset with nullopt), then restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : mName(name)
    {
        // The old value is copied before Apply changes the variable, since the pointer from getenv
        // may not survive that. A variable that was unset leaves mOld empty, and the destructor
        // then unsets it again.
        if (const char* old = std::getenv(name))
            mOld = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(mOld); }

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(mName, value->c_str(), 1);
        else
            unsetenv(mName);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* mName;
    std::optional<std::string> mOld;
};

// Counts the folder's direct entries, subfolders included, and throws if the folder does not
// exist.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(WallpaperTest, TheChosenFileIsCopiedIntoThePicturesFolder)
{
    TeskTest::TempDir dir;
    dir.Write("program/Wallpapers/Velmoor_WP_2_1280x800.jpg", "picture bytes");
    const std::string pictures = dir.File("my pictures");
    ScopedEnv xdg("XDG_PICTURES_DIR", pictures);
    Platform::PicturesFolderWallpaper wallpaper;
    // Written as the game writes it: backslashes, another letter case.
    EXPECT_TRUE(wallpaper.Set(dir.Path() + "/program\\Wallpapers\\Velmoor_WP_2_1280x800.JPG"));
    // The copy takes the letter case of the requested name (JPG), not that of the file on disk
    // (jpg).
    EXPECT_EQ(TeskTest::ReadFileBytes(pictures + "/Velmoor_WP_2_1280x800.JPG"), "picture bytes");
    EXPECT_EQ(FilesIn(pictures), 1u);
    // A second choice of the same name replaces the copy.
    dir.Write("program/Wallpapers/Velmoor_WP_2_1280x800.jpg", "other");
    EXPECT_TRUE(wallpaper.Set(dir.Path() + "/program/Wallpapers/Velmoor_WP_2_1280x800.JPG"));
    EXPECT_EQ(TeskTest::ReadFileBytes(pictures + "/Velmoor_WP_2_1280x800.JPG"), "other");
    EXPECT_EQ(FilesIn(pictures), 1u);
}

TEST(WallpaperTest, WithoutTheSettingThePicturesFolderOfHomeIsUsed)
{
    TeskTest::TempDir dir;
    dir.Write("wp.jpg", "bytes");
    ScopedEnv xdg("XDG_PICTURES_DIR", std::nullopt);
    ScopedEnv home("HOME", dir.File("home"));
    // Only the home folder is made here; Set has to make Pictures inside it.
    std::filesystem::create_directories(dir.File("home"));
    EXPECT_EQ(Platform::PicturesFolderWallpaper::PicturesFolder(), dir.File("home") + "/Pictures");
    EXPECT_TRUE(Platform::GetWallpaper().Set(dir.File("wp.jpg")));
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("home/Pictures/wp.jpg")), "bytes");
}

TEST(WallpaperTest, AFileThatCannotBeReadIsReportedAndNothingIsWritten)
{
    TeskTest::TempDir dir;
    const std::string pictures = dir.File("pictures");
    ScopedEnv xdg("XDG_PICTURES_DIR", pictures);
    Platform::PicturesFolderWallpaper wallpaper;
    EXPECT_FALSE(wallpaper.Set(dir.File("missing.jpg")));
    // A path ending in a slash names no file.
    EXPECT_FALSE(wallpaper.Set(dir.Path() + "/"));
    EXPECT_FALSE(std::filesystem::exists(pictures));
    // A pictures folder that cannot be made (its parent is a file).
    dir.Write("blocked", "x");
    dir.Write("wp.jpg", "bytes");
    // This second object for the same variable is destroyed first and restores the pictures path,
    // then the first one restores the value from before the test.
    ScopedEnv blocked("XDG_PICTURES_DIR", dir.File("blocked/pictures"));
    EXPECT_FALSE(wallpaper.Set(dir.File("wp.jpg")));
}

} // namespace
