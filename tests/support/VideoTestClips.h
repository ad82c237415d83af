#pragma once
// Theora clips encoded at test time. Frame k of a test clip shows its number in the left half
// (grey 16 + 20 k), red over blue in the right half, so a decoded frame tells which it is and how
// true its colours came out.

#include "TheoraEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VideoTest
{

constexpr std::uint8_t kRed[3] = {200, 40, 40};
constexpr std::uint8_t kBlue[3] = {40, 60, 210};

int GreyOf(int frame);
// The RGB picture of frame k.
std::vector<std::uint8_t> TestPicture(int width, int height, int frame);
// frames frames of TestPicture.
std::vector<std::uint8_t> EncodeClip(const Platform::VideoEncodeSettings& settings, int frames);
// frames frames of one colour.
std::vector<std::uint8_t> EncodeSolidClip(const Platform::VideoEncodeSettings& settings, int frames, int r,
                                          int g, int b);
// Writes a clip to a file, making its folders.
void WriteClip(const std::string& path, const std::vector<std::uint8_t>& clip);
// The frame number a decoded picture shows (its left half's grey), -1 when it shows none.
int FrameShown(const std::uint8_t* rgb, int width, int height);

// The Ogg pages of a file, each as its bytes.
std::vector<std::string> SplitPages(const std::vector<std::uint8_t>& file);
std::vector<std::uint8_t> JoinPages(const std::vector<std::string>& pages);
// Sets a page's checksum after its bytes were changed.
void Reseal(std::string& page);

} // namespace VideoTest
