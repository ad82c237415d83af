#pragma once

#include "Direct3DDevice.h"

#include <vector>

namespace Tesk
{

class Color;
class D3DInterface;
class MemoryImage;
class Rect;
class Transform2D;
struct TriVertex;

struct TexturePiece
{
    Platform::DDSurface* mTexture = nullptr; // one reference
    int mWidth = 0;
    int mHeight = 0;
};

// An image's Direct3D textures: the image cut into pieces the device accepts, uploaded in one
// texture format, and kept until the image changes.
class TextureData
{
public:
    std::vector<TexturePiece> mPieces; // in rows, left to right, top row first
    Platform::DDPalette* mPalette = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mPiecesAcross = 0;
    int mPiecesDown = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    int mBitsChangedCount = 0;
    int mTexMemSize = 0;
    float mMaxTotalU = 0.0f;
    float mMaxTotalV = 0.0f;
    int mPixelFormat = 0; // 0: no usable texture
    int mImageFlags = 0;

    TextureData() = default;
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    void CheckCreateTextures(D3DInterface* d3d, MemoryImage* image);
    void CreateTextures(D3DInterface* d3d, MemoryImage* image);
    void CreateTextureDimensions(MemoryImage* image);
    void ReleaseSurfaces();
    // The piece holding image pixel (x, y); x and y become offsets in it, width and height are
    // cut at its edge, and the texture coordinates of the area are given.
    Platform::DDSurface* GetTexture(int x, int y, int* width, int* height, float* uLeft, float* vTop,
                                    float* uRight, float* vBottom);
    Platform::DDSurface* GetTextureF(float x, float y, float* width, float* height, float* uLeft, float* vTop,
                                     float* uRight, float* vBottom);

    void Blt(Platform::Direct3DDevice7* device, float x, float y, const Rect& srcRect, const Color* color);
    void BltTransformed(Platform::Direct3DDevice7* device, const Transform2D& transform, const Rect& srcRect,
                        const Color* color, const Rect* clip, float x, float y, bool center);
    void BltTriangles(Platform::Direct3DDevice7* device, const TriVertex (*triangles)[3], int count, float tx,
                      float ty);
};

} // namespace Tesk
