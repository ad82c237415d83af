// The archive tool: pak create ARCHIVE FOLDER | pak list ARCHIVE | pak extract ARCHIVE FOLDER.

#include "PakFormat.h"
#include "Paths.h"
#include "PlatformFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    return Fail("usage: pak create ARCHIVE FOLDER | pak list ARCHIVE | pak extract ARCHIVE FOLDER");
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
        if (!entry.is_regular_file(error))
            continue;
        std::string name;
        for (const fs::path& part : entry.path().lexically_relative(folder))
            name += (name.empty() ? "" : "\\") + part.string();
        Platform::FileInfo info;
        if (!Platform::GetFileInfo(entry.path().string(), &info))
            return Fail("cannot read " + entry.path().string());
        files.push_back({name, entry.path().string(), info.lastWriteTime});
    }
    // The folder's order on the disk is arbitrary; sorted names make the same folder give the same archive.
    std::sort(files.begin(), files.end(),
              [](const Tesk::PakSourceFile& a, const Tesk::PakSourceFile& b) { return a.mName < b.mName; });
    std::string message;
    if (!Tesk::WritePakArchive(archive, files, &message))
        return Fail(message);
    return 0;
}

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
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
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
    std::string base = Tesk::AppendTrailingSlash(folder, false);
    for (const Tesk::PakDirectoryRecord& record : records)
    {
        if (!SafeRelativeName(record.mName))
            return Fail(archive + ": unsafe stored name: " + record.mName);
        std::string relative = record.mName;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::string target = base + relative;
        Tesk::MakeDirectories(Tesk::ExtractFileDir(target, false));
        std::string bytes(record.mSize, '\0');
        Tesk::UnscrambleBytes(bytes.data(), view.Data() + record.mStart, record.mSize);
        if (!Platform::WriteWholeFile(target, bytes))
            return Fail("cannot write " + target);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "create")
        return Create(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "extract")
        return Extract(args[1], args[2]);
    return Usage();
}
