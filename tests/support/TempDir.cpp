/*
 * Gives a test its own uniquely named folder, with helpers that write files below it and read them
 * back.
 */
#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace TeskTest
{

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "tesk-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("cannot make a folder", pattern,
                                   std::error_code(errno, std::generic_category()));
    mPath = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports a failure there instead of throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

std::string TempDir::File(const std::string& name) const
{
    return mPath + "/" + name;
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    fs::path path = fs::path(mPath) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace TeskTest
