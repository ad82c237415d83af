// Replays seed inputs through a fuzz target without libFuzzer, so that every build of the tests
// compiles the targets with the project's own compiler and runs their corpora under its checks:
//   fuzz_TARGET PATH...
// Each PATH is a file, or a folder whose files are fed in name order. As libFuzzer does, the
// target first gets an empty input, and each input sits in a heap block of exactly its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

// Larger seeds are not what a corpus of this project holds; refusing them keeps a mistaken path
// from filling the memory.
constexpr std::uintmax_t kMaxInputBytes = 16u << 20;

void Feed(const std::string& name, const std::vector<char>& bytes)
{
    // Named before it runs, so that a crash or a sanitizer's report follows the input's name.
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", name.c_str(), bytes.size());
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    LLVMFuzzerTestOneInput(block.get(), bytes.size());
}

bool ReadInput(const std::filesystem::path& path, std::vector<char>& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxInputBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes.size() == size;
}

bool ListInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
    {
        if (!std::filesystem::is_regular_file(path, error))
            return false;
        inputs.push_back(path);
        return true;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (error)
        return false;
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!ListInputs(argv[i], inputs))
        {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    if (inputs.empty())
    {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    Feed("the empty input", {});
    std::vector<char> bytes;
    for (const std::filesystem::path& input : inputs)
    {
        if (!ReadInput(input, bytes))
        {
            std::fprintf(stderr, "%s: cannot be read whole\n", input.c_str());
            return 2;
        }
        Feed(input.string(), bytes);
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size() + 1);
    return 0;
}
