#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TeskTest
{

// Writes ARGB pixels, width x height, as a PNG file through the project's writer.
bool WritePngFile(const std::string& path, const std::vector<std::uint32_t>& argb, int width, int height);
// A PNG file of one colour, its folders made first.
bool WriteFilledPng(const std::string& path, int width, int height, std::uint32_t argb);

// Compares a drawn picture with the stored one, tests/data/<name>, pixel for pixel. The drawn
// picture is always written to the test-output folder for a look; a missing stored picture is
// created from it and reported as a failure, to be inspected before it is checked in.
::testing::AssertionResult MatchesStoredPicture(const std::vector<std::uint32_t>& argb, int width, int height,
                                                const std::string& name);

} // namespace TeskTest
