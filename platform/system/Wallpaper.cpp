/*
 * Puts a picture where the user can pick it as wallpaper, by copying it into the pictures folder
 * under its own file name. Set checks the name, reads the whole file, finds or makes the folder
 * and then writes the copy; the first step that fails logs its reason and ends the call.
 * GetWallpaper falls back to this copier while no other object is installed.
 */
#include "Wallpaper.h"

#include "Folders.h"
#include "PlatformFiles.h"
#include "PlatformSystem.h"

#include <cstdlib>

namespace Platform
{

namespace
{

// Far above any picture set as wallpaper.
constexpr uint64_t kMaxPictureFileBytes = 256u << 20;

Wallpaper* gInstalledWallpaper = nullptr;

// Accepts both separators: "C:\Art\sky.bmp" gives "sky.bmp", and a path ending in a separator
// gives an empty name, which Set refuses.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(const std::string& why)
{
    DebugOutput("Wallpaper not set: " + why + "\n");
    return false;
}

} // namespace

std::string PicturesFolderWallpaper::PicturesFolder()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // A variable that is set but empty counts as unset, so the search goes on to HOME.
    if (pictures != nullptr && *pictures != '\0')
        return pictures;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/Pictures";
    return "";
}

bool PicturesFolderWallpaper::Set(const std::string& path)
{
    const std::string name = FileNameOf(path);
    // "." and ".." would make the target the pictures folder itself or its parent.
    if (name.empty() || name == "." || name == "..")
        return Fail("'" + path + "' names no file");
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxPictureFileBytes))
        return Fail("cannot read '" + path + "'");
    const std::string folder = PicturesFolder();
    if (folder.empty())
        return Fail("there is no pictures folder");
    FileInfo info;
    if (!GetFileInfoUnmapped(folder, &info) && !MakeFolder(folder))
        return Fail("cannot make '" + folder + "'");
    const std::string target = folder + "/" + name;
    SafeFileWriter writer;
    // The chain stops at the first failure, so Commit is reached only after the whole picture was
    // written.
    if (!writer.OpenUnmapped(target) || !writer.Write(bytes) || !writer.Commit())
        return Fail("cannot write '" + target + "'");
    DebugOutput("Wallpaper copied to '" + target + "'; set it as the desktop picture from there.\n");
    return true;
}

Wallpaper& GetWallpaper()
{
    static PicturesFolderWallpaper pictures;
    return gInstalledWallpaper != nullptr ? *gInstalledWallpaper : pictures;
}

void SetWallpaper(Wallpaper* wallpaper)
{
    gInstalledWallpaper = wallpaper;
}

} // namespace Platform
