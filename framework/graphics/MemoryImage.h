#pragma once

#include "Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tesk
{

class DoubleRect;
class Graphics;
class NativeDisplay;
class TeskAppBase;

// An Image that owns software pixels: 0xAARRGGBB words (mBits) or an exact palette of at most
// 256 colours, plus derived buffers (NativeAlpha, RLAlpha, RLAdditive) built lazily for the
// display back end. Every change of the pixels goes through GetBits and ends with
// NotifyBitsChanged. Registered with its owning application for its whole life.
class MemoryImage : public Image
{
public:
    static constexpr std::uint32_t kGuardWord = 0x4BEEFADE;

    std::uint32_t* mBits = nullptr;
    int mChangeCount = 0;
    void* mTextureData = nullptr;
    int mTextureFlags = 0;
    std::uint32_t* mColorTable = nullptr;
    std::uint8_t* mColorIndices = nullptr;
    bool mForced = false;
    bool mHasTrans = false;
    bool mHasAlpha = false;
    bool mVolatile = false;
    bool mDiscardBits = false;
    bool mKeepPalettized = false;
    std::uint32_t* mNativeAlpha = nullptr;
    std::uint8_t* mRLAlpha = nullptr;
    std::uint8_t* mRLAdditive = nullptr;
    bool mAlphaScanDue = false;
    TeskAppBase* mOwner = nullptr;

    MemoryImage();
    explicit MemoryImage(TeskAppBase* app);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // A new Graphics drawing into this image; the caller deletes it.
    Graphics* CreateGraphics();
    void CopyCelsAndAnimation(const Image& src);
    void SetAllOpaque();

    // Drawing slots (fills, blits, lines).
    void FillRect(const Rect* rect, const Color* color, int drawMode) override;
    void ClearRect(const Rect* rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color* color, int drawMode) override;
    void FillSpansWithCoverage(const Span* spans, int count, const Color* color, int drawMode,
                               const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                               int coverHeight) override;
    void Blit(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode) override;

    // Sub-pixel, rotated, stretched, matrix and triangle blits (slots 10-14); they clip themselves.
    void BlitF(Image* src, float x, float y, const Rect* srcRect, const Rect* clip, const Color* color,
               int drawMode) override;
    void BlitRotated(Image* src, float x, float y, const Rect* srcRect, const Rect* clip, const Color* color,
                     int drawMode, double angle, float centreX, float centreY) override;
    void BlitStretched(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                       const Color* color, int drawMode, bool fast) override;
    void BlitMatrix(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip, const Color* color,
                    int drawMode, const Rect* srcRect, bool linearFilter) override;
    void BlitTriangles(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                       const Color* color, int drawMode, float tx, float ty, bool linearFilter) override;

    // Helpers of those blits, shared with the display back end's own pixel buffers.
    static bool GetRotatedBlitBounds(float* x, float* y, const Rect* srcRect, const Rect* clip, double angle,
                                     DoubleRect* bounds, float centreX, float centreY);
    static bool GetStretchedBlitRects(const Rect* srcRect, const Rect* clip, const Rect* destRect,
                                      DoubleRect* srcOut, Rect* destOut);
    static bool GetMirroredStretchedBlitRects(const Rect* srcRect, const Rect* clip, const Rect* destRect,
                                              DoubleRect* srcOut, Rect* destOut);
    void BlitStretchedFiltered(Image* src, const Rect* destOut, const DoubleRect* srcOut, const Color* color,
                               int drawMode);
    void BlitStretchedFast(Image* src, const Rect* destOut, const DoubleRect* srcOut, const Color* color,
                           int drawMode);
    static void BlitMatrixToBits(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip,
                                 const Color* color, int drawMode, const Rect* srcRect, void* bits, int pitch,
                                 int pixelFormat, bool linearFilter);
    static void BlitTrianglesToBits(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                                    const Color* color, int drawMode, void* bits, int pitch, int pixelFormat,
                                    float tx, float ty, bool linearFilter);

    // Storage slots.
    virtual std::uint32_t* GetNativeAlpha(NativeDisplay* display);
    virtual std::uint8_t* GetRLAlpha();
    virtual std::uint8_t* GetRLAdditive(NativeDisplay* display);
    virtual void DiscardBits();
    virtual void DeleteDerivedBuffers();
    virtual void DeleteTexture();
    virtual void DeleteAllCaches();
    virtual void ReapplyMemoryOptions();
    virtual void NotifyBitsChanged();
    virtual void UpdateAlphaFlags();
    virtual void DeleteNativeBuffers();
    virtual void ClearBits();
    virtual void SetBits(const std::uint32_t* bits, int width, int height, bool scanAlpha);
    // As SetBits, but takes over bits (width * height pixels and one spare word after them, made
    // with new[]) instead of copying them.
    void AdoptBits(std::uint32_t* bits, int width, int height, bool scanAlpha);
    virtual void Create(int width, int height);
    virtual std::uint32_t* GetBits();
    virtual void ForceAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool ConvertToPalette();

    // Exact palette in order of first appearance; false when more than 256 colours occur.
    static bool BuildPalette(const std::uint32_t* bits, int width, int height, std::uint8_t* indices,
                             std::uint32_t* table);

    // Number of pixels of a width x height image, or -1 when the size is negative or too large
    // to allocate.
    static std::int64_t PixelCount(int width, int height);

    // The three draw modes of Blit; srcRect at (x, y) must lie inside both images.
    void BlitNormal(Image* src, int x, int y, const Rect* srcRect, const Color* color);
    void BlitAdditive(Image* src, int x, int y, const Rect* srcRect, const Color* color);
    void BlitMultiply(Image* src, int x, int y, const Rect* srcRect, const Color* color);

    // Line bodies; the end points must lie inside the image.
    void DrawLineNormal(double x1, double y1, double x2, double y2, const Color* color);
    void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color* color);
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color* color);

protected:
    // Free one kind of pixel copy (the bits also drop what is derived from them).
    void FreeBits();
    void FreePalette();
    void FreeDerivedBuffers();

private:
    // Per-pixel additive source amounts (channel * alpha / 256, alpha byte 0) for untinted
    // additive blits; derived from mBits and dropped with them and with every change.
    std::uint32_t* mAdditiveAmounts = nullptr;

    // A table dropped by a change of the pixels, kept to be filled again: a picture made again
    // every few frames then builds its tables in memory it holds, without fresh pages.
    template <typename T> struct KeptTable
    {
        std::unique_ptr<T[]> table;
        std::size_t room = 0;
    };
    KeptTable<std::uint32_t> mKeptNative;
    KeptTable<std::uint8_t> mKeptRLAlpha;
    KeptTable<std::uint8_t> mKeptRLAdditive;
    // How many entries each live table holds.
    std::size_t mNativeRoom = 0;
    std::size_t mRLAlphaRoom = 0;
    std::size_t mRLAdditiveRoom = 0;
    // The pixel block GetBits made and how many pixels it holds: Create may clear it and use it
    // again.
    std::uint32_t* mBitsBlock = nullptr;
    std::size_t mBitsRoom = 0;

    void Init();
    // Drops the derived tables after a change, keeping their memory for the next ones.
    void KeepDerivedBuffers();
    const std::uint32_t* GetAdditiveAmounts();
    // Closes a change of all the pixels: the guard word after them, the notice, the alpha scan.
    void FinishNewBits(std::int64_t count, bool scanAlpha);
};

} // namespace Tesk
