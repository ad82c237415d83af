#pragma once
// The working folder of one fuzz run: made under TMPDIR (else /tmp) and removed with everything
// in it when the run ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::string& FuzzWorkFolder()
{
    // Never destroyed, so that it is still there for the removal at exit.
    static const std::string& folder = *[] {
        const char* dir = std::getenv("TMPDIR");
        auto* made =
            new std::string(std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tesk_fuzz_XXXXXX");
        if (mkdtemp(made->data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
            std::filesystem::remove_all(FuzzWorkFolder(), ignored);
        });
        return made;
    }();
    return folder;
}
