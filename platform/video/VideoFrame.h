#pragma once

#include "YCbCrPicture.h"

#include <cstdint>
#include <vector>

namespace Platform
{

// One decoded frame of a clip, lent to the caller between VideoClip::GetNextFrame and
// VideoClip::ReleaseFrame. Its RGB bytes are made when it is taken, so dropped frames cost no
// colour conversion.
class VideoFrame
{
public:
    int GetWidth() const { return mPicture.width; }
    int GetHeight() const { return mPicture.height; }
    // Width * height pixels of 3 bytes (red, green, blue), row by row.
    const std::uint8_t* GetRgb() const { return mRgb.data(); }
    // Seconds from the start of the clip's pass it belongs to.
    double GetTime() const { return mTime; }
    std::int64_t GetIndex() const { return mIndex; }

private:
    friend class VideoClip;

    YCbCrPicture mPicture;
    std::vector<std::uint8_t> mRgb;
    double mTime = 0;
    std::int64_t mIndex = 0;
    // Counts the clip's passes: a looping clip's frames of the next pass wait for the clock to wrap.
    std::int64_t mPass = 0;
};

} // namespace Platform
