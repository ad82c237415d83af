#pragma once
// The pixels of a line of the software 3D device: pixel centres on whole coordinates, one pixel a
// step along the longer axis from a's first centre up to, not including, b's; the other coordinate
// is the line's at that step, t = step offset / length in doubles, rounded half up. Pixels outside
// the clip are left out.

#include "Rect.h"
#include "TriVertex.h"

namespace Tesk
{

struct DeviceLinePixel
{
    int x;
    int y;
    double t; // from a (0) to b (1); given when asked for
};

class DeviceLineWalk
{
public:
    DeviceLineWalk(const TriVertex& a, const TriVertex& b, const Rect& clip, bool withT);

    // The next pixels in order from a, up to `capacity`; 0 once the line is done.
    int Next(DeviceLinePixel* out, int capacity);

private:
    bool mAlongX = true;
    bool mWithT = false;
    // Small coordinates step the rounded coordinate by a slope, and divide only where it lies
    // too near a pixel edge to be sure of its rounding.
    bool mStepped = false;
    double mStart = 0;
    double mLength = 0;
    double mSpan = 0;
    double mStep = 1;
    double mMajor = 0;
    double mMajorLow = 0; // the clip on the major axis
    double mMajorHigh = 0;
    double mMinorStart = 0;
    double mMinorDelta = 0;
    double mSlope = 0;
    double mMinorLow = 0; // and on the other
    double mMinorHigh = 0;
    bool mDone = true;
};

} // namespace Tesk
