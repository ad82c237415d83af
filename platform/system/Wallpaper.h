#pragma once
// The desktop wallpaper. Linux has no portable way to set it, so the stand-in puts the picture
// where the user will find it: a copy in the pictures folder.
//
//   Wallpaper::Set(path)      uses the picture at path (any separators and letter case); true
//                             when it was done
//   PicturesFolderWallpaper   copies the file into $XDG_PICTURES_DIR, else ~/Pictures, through a
//                             temporary file and a rename, and logs what it did
//   GetWallpaper()            the one in use: the pictures-folder copy until another is installed
//   SetWallpaper(wallpaper)   installs one (not owned); null goes back to the pictures folder

#include <string>

namespace Platform
{

class Wallpaper
{
public:
    virtual ~Wallpaper() = default;
    virtual bool Set(const std::string& path) = 0;
};

class PicturesFolderWallpaper : public Wallpaper
{
public:
    bool Set(const std::string& path) override;
    // $XDG_PICTURES_DIR when set, else $HOME/Pictures; empty when neither can be found.
    static std::string PicturesFolder();
};

Wallpaper& GetWallpaper();
void SetWallpaper(Wallpaper* wallpaper);

} // namespace Platform
