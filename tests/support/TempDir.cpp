#include "TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TeskTest
{

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    fs::path base = fs::path(TESK_TEST_OUTPUT_DIR) / "tmp";
    fs::create_directories(base);
    std::ostringstream name;
    name << "t" << getpid() << "_" << counter++;
    fs::path dir = base / name.str();
    fs::remove_all(dir);
    fs::create_directories(dir);
    mPath = dir.string();
}

TempDir::~TempDir()
{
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
