// The archive tool: pak create ARCHIVE FOLDER | pak list ARCHIVE | pak extract ARCHIVE FOLDER.

#include "PakFormat.h"
#include "Paths.h"
#include "PlatformFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Returns 1 so that a caller can report and leave in one statement. Where several problems are to
// be listed, the result is ignored.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    return Fail("usage: pak create ARCHIVE FOLDER | pak list ARCHIVE | pak extract ARCHIVE FOLDER");
}

// Archives find names without regard to letter case: two names that differ only in case, or a
// name given twice, would hide one file. Each is reported; true when there is none.
bool NamesAreDistinct(const std::vector<std::string>& names)
{
    // Maps the folded name to the first name that had it, as it was given, for the message.
    std::map<std::string, std::string> seen;
    bool distinct = true;
    for (const std::string& name : names)
    {
        std::string key = name;
        // Both separators count as one, so "Data/a.txt" and "Data\A.TXT" get the same key,
        // "DATA\A.TXT".
        std::replace(key.begin(), key.end(), '/', '\\');
        // Only a to z are folded; other bytes, such as accented letters in UTF-8, are compared as
        // they are.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        // emplace leaves an entry that is already there alone, so a third clash is still reported
        // against the first name.
        const auto [found, added] = seen.emplace(key, name);
        if (added)
            continue;
        // The loop goes on, so one run lists every clash.
        distinct = false;
        if (found->second == name)
            Fail("name given twice: " + name);
        else
            Fail("names differ only in letter case: " + found->second + " and " + name);
    }
    return distinct;
}

int Create(const std::string& archive, const std::string& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Fail("not a folder: " + folder);
    std::vector<Tesk::PakSourceFile> files;
    fs::recursive_directory_iterator it(folder, error);
    if (error)
        return Fail("cannot read " + folder);
    for (const fs::directory_entry& entry : it)
    {
        // Folders get no entry of their own, so an empty one leaves no trace in the archive.
        if (!entry.is_regular_file(error))
            continue;
        // The stored name is relative to the folder and joined with backslashes: for folder
        // "game", "game/Data/a.txt" becomes "Data\a.txt".
        std::string name;
        for (const fs::path& part : entry.path().lexically_relative(folder))
            name += (name.empty() ? "" : "\\") + part.string();
        Platform::FileInfo info;
        if (!Platform::GetFileInfoUnmapped(entry.path().string(), &info))
            return Fail("cannot read " + entry.path().string());
        files.push_back({name, entry.path().string(), info.lastWriteTime});
    }
    // The folder's order on the disk is arbitrary; sorted names make the same folder give the same archive.
    std::sort(files.begin(), files.end(),
              [](const Tesk::PakSourceFile& a, const Tesk::PakSourceFile& b) { return a.mName < b.mName; });
    std::vector<std::string> names;
    for (const Tesk::PakSourceFile& file : files)
        names.push_back(file.mName);
    // Checked before the archive is written, so a refused folder does not touch an archive already
    // there.
    if (!NamesAreDistinct(names))
        return 1;
    std::string message;
    if (!Tesk::WritePakArchive(archive, files, &message))
        return Fail(message);
    return 0;
}

// The records give only positions and sizes within the mapped file. The caller therefore owns the
// view and must keep it for as long as it reads file contents through them. On failure message
// holds the reason.
bool ReadArchive(const std::string& archive, Platform::MappedFile* view,
                 std::vector<Tesk::PakDirectoryRecord>* records, std::string* message)
{
    if (!view->Open(archive))
    {
        *message = "cannot read " + archive + " (missing or empty)";
        return false;
    }
    return Tesk::ReadPakDirectory(view->Data(), view->Size(), records, message);
}

int List(const std::string& archive)
{
    Platform::MappedFile view;
    std::vector<Tesk::PakDirectoryRecord> records;
    std::string message;
    if (!ReadArchive(archive, &view, &records, &message))
        return Fail(archive + ": " + message);
    for (const Tesk::PakDirectoryRecord& record : records)
        std::printf("%s %u\n", record.mName.c_str(), record.mSize);
    return 0;
}

// A stored name that would leave the target folder is refused.
bool SafeRelativeName(const std::string& name)
{
    // Absolute names are refused, and so is a drive prefix such as "C:x", which has no separator
    // to give it away.
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    // The bound includes the size itself so that a trailing separator counts: in "a\" the second
    // part starts at 2, the size, and is empty, so the name is refused. For "a\b" the last step
    // sets start to 4, past the size of 3, and the loop ends.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        // Any ".." is refused, even in "a\..\b", which would stay inside. A zero byte is refused
        // because system calls end a path there, so the file opened would not be the name checked.
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

int Extract(const std::string& archive, const std::string& folder)
{
    Platform::MappedFile view;
    std::vector<Tesk::PakDirectoryRecord> records;
    std::string message;
    if (!ReadArchive(archive, &view, &records, &message))
        return Fail(archive + ": " + message);
    // Every name is checked before the first file is written.
    std::vector<std::string> names;
    // A flag and not a return, so that every refused name is reported.
    bool safe = true;
    for (const Tesk::PakDirectoryRecord& record : records)
    {
        if (!SafeRelativeName(record.mName))
        {
            Fail(archive + ": unsafe stored name: " + record.mName);
            safe = false;
        }
        names.push_back(record.mName);
    }
    // Two names that fold to one could land on the same file, the later replacing the earlier, so
    // such an archive is not unpacked at all.
    if (!safe || !NamesAreDistinct(names))
        return 1;

    // Paths are used as they stand: mapping each would read its folder again for every file.
    std::string base = Tesk::AppendTrailingSlash(folder, false);
    // Many files share a folder; insert tells whether a parent is new, so each is created only
    // once.
    std::set<std::string> madeFolders;
    for (const Tesk::PakDirectoryRecord& record : records)
    {
        std::string relative = record.mName;
        // Stored names use backslashes, which are ordinary characters in a POSIX file name, so
        // they become slashes to make real folders.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::string target = base + relative;
        const std::string parent = Tesk::ExtractFileDir(target, false);
        if (!parent.empty() && madeFolders.insert(parent).second)
        {
            std::error_code error;
            fs::create_directories(parent, error);
        }
        // Sized in full beforehand, because the unscrambled bytes are written straight into it.
        // Each file is held in memory whole.
        std::string bytes(record.mSize, '\0');
        Tesk::UnscrambleBytes(bytes.data(), view.Data() + record.mStart, record.mSize);
        Platform::SafeFileWriter writer;
        // The first failure ends the run; files written before it stay in the folder.
        if (!writer.OpenUnmapped(target) || !writer.Write(bytes) || !writer.Commit())
            return Fail("cannot write " + target);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Without the program's name, args[0] is the command. Each size test comes first, so the
    // arguments read after it exist; whatever fits no form gets the usage line and exit code 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "create")
        return Create(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "extract")
        return Extract(args[1], args[2]);
    return Usage();
}
