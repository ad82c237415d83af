// Each window test process keeps its settings in a folder of its own, made before main, so what
// one application stores (its 3D choice, its window place) reaches neither the next test nor the
// user's own settings. It is in the temporary folder, which the test runner gives each run of its
// own and removes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct PrivateUserFolder
{
    PrivateUserFolder()
    {
        const std::string folder =
            (std::filesystem::temp_directory_path() / ("tesk-window-x11-home-" + std::to_string(getpid())))
                .string();
        mkdir(folder.c_str(), 0700);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
};

const PrivateUserFolder gPrivateUserFolder;

} // namespace
