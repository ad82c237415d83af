// Each window test process keeps its settings in a folder of its own, so what one application
// stores (its 3D choice, its window place) reaches neither the next test nor the user's own
// settings. It is in the temporary folder, which the test runner gives each run of its own and
// removes once the run has ended, interrupted or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Folders.h"

namespace
{

class PrivateUserFolder : public ::testing::EmptyTestEventListener
{
public:
    PrivateUserFolder()
        : mFolder(
              (std::filesystem::temp_directory_path() / ("tesk-window-x11-home-" + std::to_string(getpid())))
                  .string())
    {
        setenv("XDG_DATA_HOME", mFolder.c_str(), 1);
    }

    // Made here, not when the binary starts: listing the tests (as the build does) runs no
    // program and would leave the folder behind.
    void OnTestProgramStart(const ::testing::UnitTest&) override { mkdir(mFolder.c_str(), 0700); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { Platform::RemoveTree(mFolder); }

private:
    std::string mFolder;
};

const bool gPrivateUserFolder = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateUserFolder);
    return true;
}();

} // namespace
