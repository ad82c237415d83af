#include "Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace
{

constexpr int kValuesEach = 150;

// A program of the maker's that sets values of its own, one after another, each under a new name
// so that any value lost on the way is still missing at the end; the last one is set twice.
pid_t StartSetter(const std::string& path, const std::string& name)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    Platform::SetRegistryFilePath(path);
    bool ok = true;
    for (int i = 0; i < kValuesEach; ++i)
        ok = Platform::RegistrySetValue("Software\\Maker\\" + name, "Value" + std::to_string(i),
                                        std::to_string(i)) &&
             ok;
    ok = Platform::RegistrySetValue("Software\\Maker\\" + name, "Last", "done") && ok;
    _exit(ok ? 0 : 1);
}

bool EndedWell(pid_t child)
{
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lines of "name=value", each whole, the last one ended: the file as a writer finished it.
bool IsWholeFile(const std::string& bytes, size_t& lines)
{
    lines = 0;
    if (!bytes.empty() && bytes.back() != '\n')
        return false;
    size_t start = 0;
    while (start < bytes.size())
    {
        const size_t end = bytes.find('\n', start);
        if (bytes.find('=', start) >= end)
            return false;
        ++lines;
        start = end + 1;
    }
    return true;
}

} // namespace

TEST(RegistryProcessesTest, TwoProgramsSettingValuesAtOnceKeepEachOthersValues)
{
    TeskTest::TempDir dir;
    const std::string path = dir.File("Maker/registry.txt");
    Platform::SetRegistryFilePath(path);
    ASSERT_TRUE(Platform::RegistrySetValue("Software\\Maker", "Installed", "1"));

    const pid_t first = StartSetter(path, "First");
    const pid_t second = StartSetter(path, "Second");
    // Values are only added, so every read sees a whole file with no fewer of them than before.
    size_t seen = 1;
    bool whole = true;
    bool shrank = false;
    int reads = 0;
    for (; reads < 100000 && (whole && !shrank); ++reads)
    {
        size_t lines = 0;
        whole = IsWholeFile(TeskTest::ReadFileBytes(path), lines);
        shrank = lines < seen;
        seen = lines > seen ? lines : seen;
        if (seen == 2 * (kValuesEach + 1) + 1)
            break;
    }
    EXPECT_TRUE(whole) << "a reader saw a file half written";
    EXPECT_FALSE(shrank) << "a reader saw values vanish";
    ASSERT_TRUE(EndedWell(first));
    ASSERT_TRUE(EndedWell(second));

    std::string value;
    EXPECT_TRUE(Platform::RegistryGetValue("Software\\Maker", "Installed", &value));
    for (const char* name : {"First", "Second"})
    {
        SCOPED_TRACE(name);
        std::vector<int> lost;
        for (int i = 0; i < kValuesEach; ++i)
        {
            if (!Platform::RegistryGetValue(std::string("Software\\Maker\\") + name,
                                            "Value" + std::to_string(i), &value) ||
                value != std::to_string(i))
                lost.push_back(i);
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " values lost";
        EXPECT_TRUE(Platform::RegistryGetValue(std::string("Software\\Maker\\") + name, "Last", &value));
    }
    Platform::SetRegistryFilePath("");
}
