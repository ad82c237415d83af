/*
 * Cuts, joins and resolves path strings, and passes disk work to the Platform layer.
 * MakeAbsolutePath feeds the working directory into ResolvePath, which decides the separator for
 * its whole result. The application data folder is a shared global that SetAppDataFolder writes
 * and GetAppDataFolder copies out, with no lock here.
 */
#include "Paths.h"

#include "FolderSearch.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "SystemVersion.h"

namespace Tesk
{

namespace
{

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

} // namespace

std::string GetWorkingDirectory()
{
    return Platform::GetCurrentFolder();
}

// Leading steps of the path are taken off one at a time and applied to the end of the base.
// "../data/a.txt" on "C:\game\bin" holds "C:" apart, cuts "\game\bin\" to "\game\", adds "data\"
// and gives "C:\game\data\a.txt".
std::string ResolvePath(const std::string& path, const std::string& baseDir)
{
    if (HasDrive(path))
        return path;
    char separator = '/';
    if (path.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos)
        separator = '\\';

    std::string drive;
    std::string work = baseDir;
    if (HasDrive(work))
    {
        drive = work.substr(0, 2);
        work.erase(0, 2);
    }
    // The loop below relies on work ending in a separator; an empty base skips the loop, so the
    // path only gets its separators unified.
    if (!work.empty() && !IsPathSeparator(work.back()))
        work += separator;

    std::string rest = path;
    while (!work.empty())
    {
        size_t cut = rest.find_first_of("\\/");
        if (cut == std::string::npos)
            break;
        std::string component = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        if (component == "..")
        {
            size_t before = work.size() >= 2 ? work.find_last_of("\\/", work.size() - 2) : std::string::npos;
            size_t start = before == std::string::npos ? 0 : before + 1;
            // A base that already ends in ".." cannot be shortened, so another step is added: ".."
            // on ".." gives "../../".
            if (work.substr(start, work.size() - 1 - start) == "..")
                work += std::string("..") + separator;
            else
                work.resize(start);
            continue;
        }
        if (component == ".")
            continue;
        // A leading separator yields an empty component and restarts from the root, keeping the
        // base's drive.
        if (component.empty())
            work = std::string(1, separator);
        else
            work += component + separator;
        break;
    }

    std::string result = drive + work + rest;
    for (char& c : result)
    {
        if (IsPathSeparator(c))
            c = separator;
    }
    return result;
}

std::string MakeAbsolutePath(const std::string& path)
{
    return ResolvePath(path, GetWorkingDirectory());
}

std::string ExtractFileName(const std::string& path, bool noExtension)
{
    size_t slash = path.find_last_of("\\/");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (noExtension)
    {
        // The dot must lie after the last separator, so "a.b/readme" still gives "readme".
        size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            return path.substr(start, dot - start);
    }
    return path.substr(start);
}

std::string ExtractFileDir(const std::string& path, bool keepSlash)
{
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, keepSlash ? slash + 1 : slash);
}

std::string StripTrailingSlash(const std::string& path)
{
    if (!path.empty() && IsPathSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AppendTrailingSlash(const std::string& path, bool backslash)
{
    if (path.empty() || IsPathSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

void MakeDirectories(const std::string& path)
{
    for (size_t i = 0; i < path.size(); ++i)
    {
        // Each parent is made before its child; a separator at index 0 has no name before it and
        // is skipped.
        if (IsPathSeparator(path[i]) && i > 0)
            Platform::MakeFolder(path.substr(0, i));
    }
    Platform::MakeFolder(path);
}

bool RemoveDirectoryTree(const std::string& dir)
{
    // Strings under two characters, such as "", "." and "/", are refused before the disk is
    // touched.
    if (dir.size() < 2 || Platform::IsRootFolder(dir))
        return false;
    Platform::FileInfo info;
    if (!Platform::GetFileInfo(dir, &info) || !info.isDirectory)
        return false;
    return Platform::RemoveTree(dir);
}

bool FileExists(const std::string& path)
{
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    return search.First(path, &data);
}

int64_t GetFileWriteTime(const std::string& path)
{
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    if (!search.First(path, &data))
        return 0;
    return UnixFromFileTime(data.ftLastWriteTime);
}

bool GrantEveryoneFullAccess(const std::string& path)
{
    return Platform::OpenTreeToEveryone(path);
}

// An empty dir stays empty instead of becoming "\", which would name the root.
void SetAppDataFolder(const std::string& dir)
{
    if (!IsWindowsVistaOrLater())
        return;
    gAppDataFolder = dir;
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        gAppDataFolder += '\\';
}

std::string GetAppDataFolder()
{
    return gAppDataFolder;
}

} // namespace Tesk
