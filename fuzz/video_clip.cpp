#include "TheoraStream.h"
#include "YCbCrPicture.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Every frame of the clip is decoded and converted, the fast conversion checked against the
// pixel-at-a-time one; then the clip is rewound and its first frame decoded again, as a looping
// clip does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::TheoraStream stream(
        Platform::VideoSource::FromBytes(std::vector<std::uint8_t>(data, data + size)));
    if (!stream.Open())
        return 0;
    Platform::YCbCrPicture picture;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> reference;
    std::int64_t index = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        Platform::TheoraStream::Result result;
        while ((result = stream.Next(picture, index)) != Platform::TheoraStream::Result::End &&
               result != Platform::TheoraStream::Result::Damaged)
        {
            if (result != Platform::TheoraStream::Result::Frame)
                continue;
            rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
            Platform::ConvertToRgb(picture, rgb.data());
            reference.resize(rgb.size());
            Platform::ConvertToRgbScalar(picture, reference.data());
            if (rgb != reference)
                std::abort();
            if (pass == 1)
                break;
        }
        if (pass == 0 && !stream.Rewind())
            return 0;
    }
    return 0;
}
