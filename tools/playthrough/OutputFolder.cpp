/*
 * Creates an output folder and resolves its path; one error code runs through both steps, so the
 * path is resolved only if the creation succeeded.
 */
#include "OutputFolder.h"

#include <filesystem>
#include <system_error>

namespace PlayThrough
{

std::string MakeAbsoluteFolder(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    std::filesystem::path absolute;
    if (!code)
        absolute = std::filesystem::absolute(folder, code);
    if (code)
    {
        error = "cannot make the folder " + folder + ": " + code.message();
        return std::string();
    }
    return absolute.string();
}

} // namespace PlayThrough
