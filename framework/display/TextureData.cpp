/*
 * Cuts an image into a grid of pieces, keeps a texture surface for each and uploads the pixels in
 * one shared format. CheckCreateTextures compares the stored size, flags and change count with the
 * image's and calls CreateTextures when one differs. That picks the format, rebuilds the grid
 * through ReleaseSurfaces and CreateTextureDimensions if size, format or flags changed, and then
 * copies the pixels piece by piece. GetTexture and GetTextureF look pieces up in that grid, so
 * they need a successful upload first.
 */
#include "TextureData.h"

#include "D3DInterface.h"
#include "MemoryImage.h"
#include "TexturePieceSize.h"
#include "TexturePixelFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tesk
{

namespace
{

// Gives the caller a new surface to release, or null on failure. Texture stage 0 is emptied first,
// and a failure there also ends the attempt.
Platform::DDSurface* CreateTextureSurface(D3DInterface* d3d, int width, int height, int format)
{
    if (D3DCheckResult(d3d->mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // Managed by the driver in the design; software textures are never lost, so the flag has no
    // counterpart here.
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddpfPixelFormat = MakePixelFormat(format);
    Platform::DDSurface* surface = nullptr;
    if (d3d->mDD7->CreateSurface(&desc, &surface) < 0)
        return nullptr;
    return surface;
}

// Fills one piece from image pixel (x, y) on. The start must lie inside the image, because the
// edge copy below reads texel w - 1. If the lock fails, nothing is written.
void CopyImageToTexture(Platform::DDSurface* surface, MemoryImage* image, int x, int y, int width, int height,
                        int format)
{
    DDSURFACEDESC2 desc{};
    if (D3DCheckResult(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr),
                       "Lock Texture"))
        return;
    // The piece may reach past the image: at x 64 in an image 100 wide, a piece 64 wide gets
    // min(64, 36) = 36 columns of pixels.
    const int w = std::min(width, image->mWidth - x);
    const int h = std::min(height, image->mHeight - y);
    const int bytes = TexelBytes(format);
    const bool palettised = image->mColorTable != nullptr && image->mColorIndices != nullptr;
    const std::uint32_t* bits = palettised ? nullptr : image->GetBits();
    // A palettised image in a format of colours gives each row its colours from its table.
    const bool fromTable = palettised && format != PixelFormat_Palette8;
    // One row's buffer serves the whole piece. It stays empty when no table lookup is needed,
    // which also keeps the lookup loop from running.
    std::vector<std::uint32_t> colours(fromTable ? static_cast<std::size_t>(w) : 0);
    auto* rows = static_cast<std::uint8_t*>(desc.lpSurface);
    for (int row = 0; row < h; ++row)
    {
        const std::size_t start =
            static_cast<std::size_t>(y + row) * static_cast<std::size_t>(image->mWidth) +
            static_cast<std::size_t>(x);
        // Rows are lPitch bytes apart, which can be more than the texels of a row take up.
        std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(row) * desc.lPitch;
        const std::uint8_t* indices = palettised ? image->mColorIndices + start : nullptr;
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = image->mColorTable[indices[i]];
        ConvertToTexture(format, fromTable ? colours.data() : (bits != nullptr ? bits + start : nullptr),
                         indices, w, out);
        // The texel beyond the image's edge repeats it, so linear filtering sees the edge colour.
        if (w < width)
            std::memcpy(out + w * bytes, out + (w - 1) * bytes, static_cast<std::size_t>(bytes));
    }
    // Copying the whole pitch takes along the edge texel already added to the last row, so the
    // corner beyond both edges is filled too.
    if (h < height && h > 0)
        std::memcpy(rows + static_cast<std::ptrdiff_t>(h) * desc.lPitch,
                    rows + static_cast<std::ptrdiff_t>(h - 1) * desc.lPitch,
                    static_cast<std::size_t>(desc.lPitch));
    D3DCheckResult(surface->Unlock(nullptr), "Texture Unlock");
}

} // namespace

TextureData::~TextureData()
{
    ReleaseSurfaces();
}

// Empties the grid and the memory count. A piece can hold null when an earlier creation stopped
// halfway. mPixelFormat is left alone, so the caller has to set it to match.
void TextureData::ReleaseSurfaces()
{
    for (TexturePiece& piece : mPieces)
        if (piece.mTexture != nullptr)
            piece.mTexture->Release();
    mPieces.clear();
    mTexMemSize = 0;
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = nullptr;
}

// Works out the grid without creating surfaces: a regular piece size, then separate sizes for the
// last column, the last row and the corner they share. The image must not be empty, since the
// sizes serve as divisors.
void TextureData::CreateTextureDimensions(MemoryImage* image)
{
    const int w = image->mWidth;
    const int h = image->mHeight;
    const int flags = image->mTextureFlags;
    int pieceWidth = w;
    int pieceHeight = h;
    GetTexturePieceSize(&pieceWidth, &pieceHeight, false, true, flags);

    int lastColumnWidth = pieceWidth;
    int lastColumnHeight = pieceHeight;
    // Only a remainder gives the last column its own size; an image that divides evenly keeps the
    // regular one.
    if (w % pieceWidth > 0)
    {
        lastColumnWidth = w % pieceWidth;
        GetTexturePieceSize(&lastColumnWidth, &lastColumnHeight, true, true, flags);
    }
    int lastRowWidth = pieceWidth;
    int lastRowHeight = pieceHeight;
    if (h % pieceHeight > 0)
    {
        lastRowHeight = h % pieceHeight;
        GetTexturePieceSize(&lastRowWidth, &lastRowHeight, true, true, flags);
    }
    int cornerWidth = lastColumnWidth;
    int cornerHeight = lastRowHeight;
    GetTexturePieceSize(&cornerWidth, &cornerHeight, true, true, flags);

    mPieceWidth = pieceWidth;
    mPieceHeight = pieceHeight;
    // Rounds up, so a remainder gets its own piece: width 100 with pieces of 64 gives (100 + 63) /
    // 64 = 2.
    mPiecesAcross = (w + pieceWidth - 1) / pieceWidth;
    mPiecesDown = (h + pieceHeight - 1) / pieceHeight;
    mPieces.assign(static_cast<std::size_t>(mPiecesAcross) * static_cast<std::size_t>(mPiecesDown),
                   TexturePiece{nullptr, pieceWidth, pieceHeight});
    // The order matters: the last row overwrites the corner piece set here, and the corner gets
    // its final size after both loops.
    for (int row = 0; row < mPiecesDown; ++row)
    {
        TexturePiece& last = mPieces[static_cast<std::size_t>(row * mPiecesAcross + mPiecesAcross - 1)];
        last.mWidth = lastColumnWidth;
        last.mHeight = lastColumnHeight;
    }
    for (int column = 0; column < mPiecesAcross; ++column)
    {
        TexturePiece& last = mPieces[static_cast<std::size_t>((mPiecesDown - 1) * mPiecesAcross + column)];
        last.mWidth = lastRowWidth;
        last.mHeight = lastRowHeight;
    }
    if (!mPieces.empty())
    {
        mPieces.back().mWidth = cornerWidth;
        mPieces.back().mHeight = cornerHeight;
    }
    // The image's extent counted in regular pieces, 100 / 64 = 1.5625 in the example above.
    // BltTriangles scales its texture coordinates by it.
    mMaxTotalU = static_cast<float>(w) / static_cast<float>(pieceWidth);
    mMaxTotalV = static_cast<float>(h) / static_cast<float>(pieceHeight);
}

void TextureData::CreateTextures(D3DInterface* d3d, MemoryImage* image)
{
    // An image without pixels has nothing to upload, and no grid of pieces can cover it.
    if (image->mWidth <= 0 || image->mHeight <= 0)
    {
        // Format 0 makes CheckCreateTextures come back here on its next call, so an image that
        // gains pixels later is picked up.
        ReleaseSurfaces();
        mPixelFormat = 0;
        return;
    }
    image->DeleteDerivedBuffers();
    image->UpdateAlphaFlags();
    const int flags = image->mTextureFlags;

    // The choice narrows in steps: 32-bit by default, 16-bit without alpha for an image with no
    // transparency, then a palette if one can be made, and last 4-bit channels in place of a
    // 32-bit choice.
    int format = PixelFormat_A8R8G8B8;
    if (!image->mHasAlpha && !image->mHasTrans && (gSupportedPixelFormats & PixelFormat_R5G6B5) != 0 &&
        (flags & 8) == 0)
        format = PixelFormat_R5G6B5;

    Platform::DDPalette* palette = nullptr;
    if (image->mColorTable != nullptr && image->mColorIndices != nullptr &&
        (gSupportedPixelFormats & PixelFormat_Palette8) != 0)
    {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i)
        {
            const std::uint32_t c = image->mColorTable[i];
            // The table holds alpha in the top byte, then red, green and blue; the entry takes red
            // first and alpha last. 0x80FF4020 becomes 255, 64, 32, 128.
            entries[i] = PALETTEENTRY{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                      static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)};
        }
        // A refusal clears the palette bit for the whole program, so later images go straight to a
        // format of colours.
        if (d3d->mDD7->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette,
                                     nullptr) >= 0)
            format = PixelFormat_Palette8;
        else
            gSupportedPixelFormats &= ~PixelFormat_Palette8;
    }
    if (format == PixelFormat_A8R8G8B8 &&
        (((flags & 4) != 0 && (gSupportedPixelFormats & PixelFormat_A4R4G4B4) != 0) ||
         (gSupportedPixelFormats & PixelFormat_A8R8G8B8) == 0))
        format = PixelFormat_A4R4G4B4;

    const int w = image->mWidth;
    const int h = image->mHeight;
    // When none of these differ, the surfaces are kept and only their pixels are uploaded again.
    // After a failure mPixelFormat is 0, which differs from the chosen format and forces a
    // rebuild.
    const bool remake = w != mWidth || h != mHeight || format != mPixelFormat || flags != mImageFlags;
    if (remake)
    {
        ReleaseSurfaces();
        mPixelFormat = format;
        mImageFlags = flags;
        CreateTextureDimensions(image);
    }
    // After a rebuild mPalette is already null, so this releases the old palette only when the
    // surfaces were kept.
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = palette;
    // 256 entries of 4 bytes, counted only on a rebuild so that repeated uploads don't add them
    // again.
    if (palette != nullptr && remake)
        mTexMemSize += 1024;

    // The loops run in the order of mPieces, row by row from the left, so a running index finds
    // the piece.
    std::size_t index = 0;
    for (int y = 0; y < h; y += mPieceHeight)
        for (int x = 0; x < w; x += mPieceWidth, ++index)
        {
            TexturePiece& piece = mPieces[index];
            if (remake)
            {
                piece.mTexture = CreateTextureSurface(d3d, piece.mWidth, piece.mHeight, format);
                if (piece.mTexture == nullptr)
                {
                    // Pieces made so far stay in mPieces until the next ReleaseSurfaces; format 0
                    // makes the next check try again.
                    mPixelFormat = 0;
                    return;
                }
                mTexMemSize += piece.mWidth * piece.mHeight * TexelBytes(format);
            }
            // Every upload of a palettised image attaches its current colours.
            if (palette != nullptr)
                piece.mTexture->SetPalette(palette);
            CopyImageToTexture(piece.mTexture, image, x, y, piece.mWidth, piece.mHeight, format);
        }

    mWidth = w;
    mHeight = h;
    mBitsChangedCount = image->mChangeCount;
    mPixelFormat = format;
}

// Cheap when nothing changed. Pixels edited without a new mChangeCount are not noticed, and the
// old upload stays in use.
void TextureData::CheckCreateTextures(D3DInterface* d3d, MemoryImage* image)
{
    if (mPixelFormat == 0 || image->mWidth != mWidth || image->mHeight != mHeight ||
        image->mChangeCount != mBitsChangedCount || image->mTextureFlags != mImageFlags)
        CreateTextures(d3d, image);
}

// With regular pieces 64 wide, x 70 and width 100 give column 1, offset 6, width 58 and u from 6 /
// 64 = 0.09375 to 1. The coordinates divide by the piece's own size, as the last pieces can
// differ. The pixel must lie in the grid.
Platform::DDSurface* TextureData::GetTexture(int x, int y, int* width, int* height, float* uLeft, float* vTop,
                                             float* uRight, float* vBottom)
{
    const int column = x / mPieceWidth;
    const int row = y / mPieceHeight;
    const TexturePiece& piece = mPieces[static_cast<std::size_t>(row * mPiecesAcross + column)];
    x -= column * mPieceWidth;
    y -= row * mPieceHeight;
    *width = std::min(*width, piece.mWidth - x);
    *height = std::min(*height, piece.mHeight - y);
    *uLeft = static_cast<float>(x) / static_cast<float>(piece.mWidth);
    *vTop = static_cast<float>(y) / static_cast<float>(piece.mHeight);
    *uRight = static_cast<float>(x + *width) / static_cast<float>(piece.mWidth);
    *vBottom = static_cast<float>(y + *height) / static_cast<float>(piece.mHeight);
    return piece.mTexture;
}

// The fractional form of GetTexture: 70.5 with pieces of 64 falls in column 1 at offset 6.5. The
// cast drops the fraction, which picks the right piece for positions from 0 up.
Platform::DDSurface* TextureData::GetTextureF(float x, float y, float* width, float* height, float* uLeft,
                                              float* vTop, float* uRight, float* vBottom)
{
    const int column = static_cast<int>(x / static_cast<float>(mPieceWidth));
    const int row = static_cast<int>(y / static_cast<float>(mPieceHeight));
    const TexturePiece& piece = mPieces[static_cast<std::size_t>(row * mPiecesAcross + column)];
    x -= static_cast<float>(column * mPieceWidth);
    y -= static_cast<float>(row * mPieceHeight);
    *width = std::min(*width, static_cast<float>(piece.mWidth) - x);
    *height = std::min(*height, static_cast<float>(piece.mHeight) - y);
    *uLeft = x / static_cast<float>(piece.mWidth);
    *vTop = y / static_cast<float>(piece.mHeight);
    *uRight = (x + *width) / static_cast<float>(piece.mWidth);
    *vBottom = (y + *height) / static_cast<float>(piece.mHeight);
    return piece.mTexture;
}

} // namespace Tesk
