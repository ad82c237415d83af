// Every benchmark program runs with a home, per-user folders and a temporary folder of its own,
// made at its start in the temporary folder it is given and removed at its end: a benchmark that
// starts the game keeps its settings there, not in the user's data folder, and what a benchmark
// writes for itself (songs, archives, scenes) goes with the program.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

namespace
{

class OwnFolders
{
public:
    OwnFolders()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tesk-bench.XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "cannot make a folder of the benchmark's own at %s: %s\n", pattern.c_str(),
                         error ? error.message().c_str() : std::strerror(errno));
            std::exit(1);
        }
        mRoot = pattern;
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        {
            const std::string folder = mRoot + "/" + variable;
            // The runtime folder is the owner's alone, as the session's is.
            if (mkdir(folder.c_str(), 0700) != 0 || setenv(variable, folder.c_str(), 1) != 0)
            {
                std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
                std::filesystem::remove_all(mRoot, error);
                std::exit(1);
            }
        }
    }
    ~OwnFolders()
    {
        std::error_code error;
        std::filesystem::remove_all(mRoot, error);
    }
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

private:
    std::string mRoot;
};

const OwnFolders kOwnFolders;

} // namespace
