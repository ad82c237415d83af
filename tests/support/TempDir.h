#pragma once

#include <string>

namespace TeskTest
{

// A fresh folder in the temporary folder, removed with everything in it on destruction. The test
// runner gives each run a temporary folder of its own and removes it once the run has ended,
// interrupted or not.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes bytes to Path()/name, making parent folders; returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string mPath;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFileBytes(const std::string& path);

} // namespace TeskTest
