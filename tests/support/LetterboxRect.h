#pragma once
// Where a window shows its picture: scaled to fit and centred, as the SDL renderer's logical size
// does it (by a fraction when the screen is no whole multiple of the picture), nearest pixel.

namespace TeskTest
{

struct LetterboxRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    double scale = 1;
    int pictureWidth = 0;
    int pictureHeight = 0;

    // The window's pixel at the centre of the picture's pixel (x, y), relative to the window.
    int WindowX(int x) const { return left + static_cast<int>((x + 0.5) * scale); }
    int WindowY(int y) const { return top + static_cast<int>((y + 0.5) * scale); }
    // The picture's pixel that the window's pixel shows; -1 when the pixel straddles two of the
    // picture's (at a fractional scale either may be drawn) or lies outside the picture.
    int PictureX(int windowX) const;
    int PictureY(int windowY) const;
};

LetterboxRect Letterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

} // namespace TeskTest
