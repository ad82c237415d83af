/*
 * Joins argv into one text and keeps it behind a mutex; readers get a copy, so a later store
 * cannot change text they already hold.
 */
#include "CommandLine.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex gCommandLineLock;
std::string gCommandLine = "\"\"";

} // namespace

void SetCommandLine(int argc, const char* const* argv)
{
    std::string line = "\"";
    line += argc > 0 && argv[0] != nullptr ? argv[0] : "";
    line += "\"";
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i] != nullptr ? argv[i] : "";
        line += ' ';
        if (argument.find(' ') != std::string::npos)
            line += "\"" + argument + "\"";
        else
            line += argument;
    }
    // The text is built before locking, so readers wait only for the assignment.
    std::lock_guard<std::mutex> lock(gCommandLineLock);
    gCommandLine = line;
}

std::string GetCommandLine()
{
    std::lock_guard<std::mutex> lock(gCommandLineLock);
    return gCommandLine;
}

} // namespace Platform
