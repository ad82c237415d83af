#include "PrivateDisplay.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace TeskTest
{

PrivateDisplay::PrivateDisplay()
{
    // The server picks a free number and writes it, alone on a line, to its output.
    mServer = std::make_unique<ChildProgram>(
        "/usr/bin", "Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::pair<std::string, std::string>>{}, mDir.File("server.txt"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (mName.empty() && mServer->Running() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string output = ReadFileBytes(mDir.File("server.txt"));
        size_t start = 0;
        for (size_t end = output.find('\n'); end != std::string::npos;
             start = end + 1, end = output.find('\n', start))
            if (end > start && output.find_first_not_of("0123456789", start) == end)
                mName = ":" + output.substr(start, end - start);
    }
}

bool PrivateDisplay::End()
{
    mServer->Signal(SIGTERM);
    return mServer->Ended(std::chrono::seconds(20));
}

} // namespace TeskTest
