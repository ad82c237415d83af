/*
 * Saves pixel vectors as PNG files and judges a drawing against a stored picture. Everything
 * written here goes through one writer. The comparison writes the drawing out before it looks at
 * the stored file, so a failure in any later step still leaves a picture to look at. It then
 * settles that the stored file exists, can be read and has the same size, and only after that
 * compares pixels.
 */
#include "StoredPicture.h"

#include "ImageLib.h"
#include "ImageLibImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace TeskTest
{

bool WritePngFile(const std::string& path, const std::vector<std::uint32_t>& argb, int width, int height)
{
    // The image takes the pixels over.
    auto* bits = new std::uint32_t[argb.size()];
    // The image is told only width and height, not the vector's length, so argb must hold exactly
    // width * height pixels.
    std::copy(argb.begin(), argb.end(), bits);
    Tesk::ImageLib::Image image(width, height, bits);
    return Tesk::ImageLib::WritePNG(path, &image);
}

bool WriteFilledPng(const std::string& path, int width, int height, std::uint32_t argb)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return WritePngFile(path, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb),
                        width, height);
}

::testing::AssertionResult MatchesStoredPicture(const std::vector<std::uint32_t>& argb, int width, int height,
                                                const std::string& name)
{
    std::filesystem::create_directories(TESK_TEST_OUTPUT_DIR);
    const std::string actualPath = std::string(TESK_TEST_OUTPUT_DIR) + "/" + name;
    if (!WritePngFile(actualPath, argb, width, height))
        return ::testing::AssertionFailure() << "could not write " << actualPath;

    const std::string storedPath = std::string(TESK_TEST_DATA_DIR) + "/" + name;
    if (!std::filesystem::exists(storedPath))
    {
        WritePngFile(storedPath, argb, width, height);
        // A picture made from the drawing itself would match it and prove nothing, so this run
        // fails; the next one finds the file and compares.
        return ::testing::AssertionFailure()
               << "created " << storedPath << "; inspect it before checking it in";
    }
    std::unique_ptr<Tesk::ImageLib::Image> stored(Tesk::ImageLib::ReadPNG(storedPath));
    if (stored == nullptr)
        return ::testing::AssertionFailure() << "cannot read " << storedPath;
    // The loop below reads both pictures with one index. Without this check a smaller stored
    // picture would be read past its end.
    if (stored->GetWidth() != width || stored->GetHeight() != height)
        return ::testing::AssertionFailure()
               << storedPath << " is " << stored->GetWidth() << "x" << stored->GetHeight() << ", the drawing "
               << width << "x" << height;
    auto result = ::testing::AssertionFailure();
    int differing = 0;
    // The count goes up at every mismatch, but only the first five are described: with 8 differing
    // pixels, five lines are written and the total says 8.
    for (std::size_t i = 0; i < argb.size(); ++i)
        if (argb[i] != stored->GetBits()[i] && ++differing <= 5)
        {
            char line[80];
            // The index becomes column and row: at width 10, index 23 is pixel 3,2.
            std::snprintf(line, sizeof line, "pixel %zu,%zu: %08X stored %08X\n", i % width, i / width,
                          argb[i], stored->GetBits()[i]);
            result << line;
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return result << differing << " pixels differ; see " << actualPath;
}

} // namespace TeskTest
