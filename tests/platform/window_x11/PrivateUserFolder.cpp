// Each window test process keeps its settings in a folder of its own, made before main, so what
// one application stores (its 3D choice, its window place) reaches neither the next test nor the
// user's own settings.
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct PrivateUserFolder
{
    PrivateUserFolder()
    {
        std::string folder =
            std::string(TESK_TEST_OUTPUT_DIR) + "/window_x11_home_" + std::to_string(getpid());
        mkdir(TESK_TEST_OUTPUT_DIR, 0700);
        mkdir(folder.c_str(), 0700);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
};

const PrivateUserFolder gPrivateUserFolder;

} // namespace
