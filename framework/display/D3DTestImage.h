#pragma once

#include <cstdint>
#include <vector>

namespace Tesk
{

// Sum of the squared differences of red, green and blue; alpha is ignored.
int ColorDistanceSquared(std::uint32_t a, std::uint32_t b);

// The 3D tester's pictures: 0xAARRGGBB pixels, row-major, stride = width.
class D3DTestImage
{
public:
    D3DTestImage() = default;
    D3DTestImage(int width, int height);
    virtual ~D3DTestImage() = default;

    // Uninitialised pixels when both sides are positive, otherwise empty (0 x 0).
    void Resize(int width, int height);
    void FillRect(int x, int y, int width, int height, std::uint32_t color);
    // Odd columns white, even columns black.
    void FillStripes();
    // Counts the pixels of the top-left width x height farther than 768 from expected; true when
    // all of them equal the first one exactly.
    bool CheckUniform(std::uint32_t expected, int* badCount, int width, int height) const;
    // Pixels of the area farther than 768 from black in even columns and from white in odd ones.
    int CountStripeErrors(int width, int height, int x, int y) const;

    std::uint32_t* Bits() { return mBits.data(); }
    const std::uint32_t* Bits() const { return mBits.data(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    std::vector<std::uint32_t> mBits;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Tesk
