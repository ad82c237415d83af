/*
 * Puts the crash report on disk, first in the working folder and then in a fallback folder, and
 * hands back the path that worked so that later steps can find the file.
 */
#include "CrashCatcher.h"

#include "Folders.h"
#include "Paths.h"
#include "TeskAppBase.h"

#include <cstdio>

namespace Tesk
{

const char kCrashFileName[] = "crash.txt";

bool WriteCrashFile(const std::string& path, const std::string& report)
{
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    // A full disk may show only when the buffered bytes are flushed, so the flush counts too.
    bool written = fwrite(report.data(), 1, report.size(), file) == report.size() &&
                   fputc('\n', file) != EOF && fflush(file) == 0;
    // The close comes first in the test, so the file is closed even after a failed write.
    return fclose(file) == 0 && written;
}

std::string GetCrashFallbackFolder()
{
    if (gCrashApp != nullptr)
        return ExtractFileDir(gCrashApp->GetSettingsPath(), false);
    return Platform::GetUserDataFolder();
}

std::string StoreCrashFile(const std::string& report)
{
    if (WriteCrashFile(kCrashFileName, report))
        return kCrashFileName;
    std::string folder = GetCrashFallbackFolder();
    if (folder.empty())
        return "";
    MakeDirectories(folder);
    std::string path = folder + "/" + kCrashFileName;
    return WriteCrashFile(path, report) ? path : "";
}

} // namespace Tesk
