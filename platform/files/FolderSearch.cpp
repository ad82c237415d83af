/*
 * Answers a file search with wildcards in the style of Windows from a POSIX file system. First
 * collects and sorts every match at once, and Next then hands out the stored records one by one,
 * so later changes in the folder don't disturb a running search. A failed First leaves no search
 * open, and Next then returns false.
 */
#include "FolderSearch.h"

#include "PlatformFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace Platform
{

struct FolderSearch::State
{
    std::vector<WIN32_FIND_DATAA> results;
    size_t next = 0;
};

namespace
{

// After a mismatch, the latest star swallows one more character and matching resumes behind it.
// With "a*bc" and "abbc", the star first takes nothing, fails at the second b, then takes the
// first b and matches.
bool MatchFrom(const char* pattern, const char* name)
{
    // Iterative glob with one back-tracking point: linear in practice, never recursive.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != 0)
    {
        // Tested before the plain comparison, because a file name here may itself contain a star,
        // which would otherwise use up the pattern's star as an ordinary character.
        if (*pattern == '*')
        {
            starPattern = ++pattern;
            starName = name;
        }
        else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                        std::tolower(static_cast<unsigned char>(*name)))
        {
            ++pattern;
            ++name;
        }
        else if (starPattern != nullptr)
        {
            pattern = starPattern;
            name = ++starName;
        }
        else
        {
            return false;
        }
    }
    // Stars left over match the empty rest of the name.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool HasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

bool FillResult(const std::string& fullPath, const std::string& name, WIN32_FIND_DATAA* data)
{
    // Leaves room for the terminating zero; a longer name is left out of the results rather than
    // cut short.
    if (name.size() >= sizeof(data->cFileName))
        return false;
    std::memset(data, 0, sizeof(*data));
    struct stat st;
    // stat follows links; lstat is the fallback that still reports a link whose target is missing,
    // with size 0 as it isn't a regular file.
    if (stat(fullPath.c_str(), &st) != 0 && lstat(fullPath.c_str(), &st) != 0)
        return false;
    bool isDirectory = S_ISDIR(st.st_mode);
    uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    if (isDirectory)
        data->dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & S_IWUSR) == 0)
        data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // The normal attribute stands only alone, when neither of the others was set.
    if (data->dwFileAttributes == 0)
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    data->ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    data->ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    // stat gives no creation time, so the last write stands in for it.
    data->ftCreationTime = data->ftLastWriteTime;
    // The size is split into 32-bit halves: 5 GiB (0x140000000) gives high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

} // namespace

bool MatchWildcard(const char* pattern, const char* name)
{
    if (MatchFrom(pattern, name))
        return true;
    // A trailing ".*" also matches a name without an extension ("*.*" matches "README").
    size_t length = std::strlen(pattern);
    // "notes.*" is retried as "notes", so it finds a file of just that name. A name with a dot
    // doesn't get this second try.
    if (length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0 && std::strchr(name, '.') == nullptr)
        return MatchFrom(std::string(pattern, length - 2).c_str(), name);
    return false;
}

FolderSearch::FolderSearch() = default;

FolderSearch::~FolderSearch() = default;

bool FolderSearch::First(const std::string& pattern, WIN32_FIND_DATAA* data)
{
    Close();
    size_t cut = pattern.find_last_of("\\/");
    // The separator stays on the folder, so an entry's name can be appended directly; a pattern
    // that ends in a separator has no name part and fails.
    std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    if (namePattern.empty())
        return false;

    auto state = std::make_unique<State>();
    std::string mappedFolder = MapPath(folder);
    if (!HasWildcard(namePattern))
    {
        // Without wildcards the path is looked up directly, and the name reported is the last part
        // of the mapped path, not the caller's spelling.
        std::string mapped = MapPath(pattern);
        size_t slash = mapped.find_last_of('/');
        WIN32_FIND_DATAA result;
        if (FillResult(mapped, slash == std::string::npos ? mapped : mapped.substr(slash + 1), &result))
            state->results.push_back(result);
    }
    else if (DIR* dir = opendir(mappedFolder.empty() ? "." : mappedFolder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            WIN32_FIND_DATAA result;
            // An entry whose details can't be read is skipped without ending the search. The "."
            // and ".." entries are kept when the pattern matches them.
            if (MatchWildcard(namePattern.c_str(), entry->d_name) &&
                FillResult(mappedFolder + entry->d_name, entry->d_name, &result))
                state->results.push_back(result);
        }
        closedir(dir);
        // The order of a folder's entries on the disk is arbitrary; a fixed order keeps runs repeatable.
        std::sort(state->results.begin(), state->results.end(),
                  [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
                      // Names that differ only in case, such as "A.txt" and "a.txt", tie here;
                      // strcmp then settles their order.
                      int order = strcasecmp(a.cFileName, b.cFileName);
                      return order != 0 ? order < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
                  });
    }
    if (state->results.empty())
        return false;
    mState = std::move(state);
    return Next(data);
}

bool FolderSearch::Next(WIN32_FIND_DATAA* data)
{
    // At the end of the results, or with no search open, data is left untouched.
    if (!mState || mState->next >= mState->results.size())
        return false;
    *data = mState->results[mState->next++];
    return true;
}

void FolderSearch::Close()
{
    mState.reset();
}

} // namespace Platform
