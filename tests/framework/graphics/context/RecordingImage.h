/*
 * Each drawing override turns its arguments into one line of text and hands it to Add, which
 * appends it to mCalls and keeps the colour pointer in mLastColor; no override draws a pixel. The
 * two span overrides also copy their spans, and the coverage one reads the mask as a real fill
 * would. A test sets mAccelerate first if it needs the polygon slot to answer true, draws through
 * the image, then compares the lines in call order.
 */
#pragma once

#include "Color.h"
#include "Image.h"
#include "Matrix3.h"
#include "Span.h"
#include "TriVertex.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace TeskTest
{

// An image whose drawing slots record their calls as readable lines, so tests can check what
// a Graphics hands to each slot.
class RecordingImage : public Tesk::Image
{
public:
    // Grows by one line per recorded call and is not emptied here, so a test that checks several
    // steps clears it between them or compares the whole list.
    std::vector<std::string> mCalls;
    // Holds the spans of the latest span call only, copied, so they stay readable after the
    // caller's array is gone.
    std::vector<Tesk::Span> mSpans;
    std::vector<int> mCoverageRead; // coverage byte of every span pixel, in span order
    bool mAccelerate = false;
    // Borrowed from the latest call and compared by address; it is null after ClearRect, which has
    // no colour.
    const Tesk::Color* mLastColor = nullptr;

    RecordingImage(int width, int height)
    {
        // Only the size is set; the recorder allocates no pixels of its own.
        mWidth = width;
        mHeight = height;
    }

    // Gives "(x,y,width,height)". The pointer is read without a test, so a slot that prints a
    // rectangle must be handed a real one.
    static std::string R(const Tesk::Rect* r)
    {
        std::ostringstream s;
        s << "(" << r->mX << "," << r->mY << "," << r->mWidth << "," << r->mHeight << ")";
        return s.str();
    }

    void Add(const std::string& text, const Tesk::Color* color)
    {
        mCalls.push_back(text);
        mLastColor = color;
    }

    // The call is recorded whichever answer mAccelerate gives, so a test can see the attempt as
    // well as what the caller does after a false.
    bool FillPolygonAccelerated(const Tesk::Point*, int count, const Tesk::Rect*, const Tesk::Color* color,
                                int, int, int, bool) override
    {
        Add("FillPolygonAccelerated " + std::to_string(count), color);
        return mAccelerate;
    }
    void FillRect(const Tesk::Rect* rect, const Tesk::Color* color, int) override
    {
        Add("FillRect " + R(rect), color);
    }
    void DrawRect(const Tesk::Rect* rect, const Tesk::Color* color, int) override
    {
        Add("DrawRect " + R(rect), color);
    }
    void ClearRect(const Tesk::Rect* rect) override { Add("ClearRect " + R(rect), nullptr); }
    void DrawLine(double x1, double y1, double x2, double y2, const Tesk::Color* color, int) override
    {
        std::ostringstream s;
        // A stream writes 10.5 as "10.5" and 3.0 as "3", where std::to_string would give
        // "3.000000"; expected lines in tests depend on this form.
        s << "DrawLine " << x1 << "," << y1 << " " << x2 << "," << y2;
        Add(s.str(), color);
    }
    void DrawLineAA(double x1, double y1, double x2, double y2, const Tesk::Color* color, int) override
    {
        std::ostringstream s;
        s << "DrawLineAA " << x1 << "," << y1 << " " << x2 << "," << y2;
        Add(s.str(), color);
    }
    void FillSpans(const Tesk::Span* spans, int count, const Tesk::Color* color, int) override
    {
        mSpans.assign(spans, spans + count);
        Add("FillSpans " + std::to_string(count), color);
    }
    void FillSpansWithCoverage(const Tesk::Span* spans, int count, const Tesk::Color* color, int,
                               const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                               int coverHeight) override
    {
        mSpans.assign(spans, spans + count);
        // Cleared for each call so that the bytes pair up with the spans just copied.
        mCoverageRead.clear();
        bool inside = true;
        for (int i = 0; i < count; ++i)
            for (int x = spans[i].mX; x < spans[i].mX + spans[i].mWidth; ++x)
            {
                // The mask is row by row, coverWidth bytes each, with its first byte at (coverX,
                // coverY). With an origin of (10, 5) and a width of 4, pixel (12, 6) reads byte 1
                // * 4 + 2 = 6.
                const int cx = x - coverX, cy = spans[i].mY - coverY;
                // A pixel beyond the mask is noted instead of read. It adds no byte, so after "
                // OUTSIDE" mCoverageRead is shorter than the spans' pixels and no longer lines up
                // with them.
                if (cx < 0 || cy < 0 || cy >= coverHeight || cx >= coverWidth)
                    inside = false;
                else
                    mCoverageRead.push_back(coverage[cy * coverWidth + cx]);
            }
        Add("FillSpansWithCoverage " + std::to_string(count) + (inside ? " inside" : " OUTSIDE"), color);
    }
    void Blit(Tesk::Image*, int x, int y, const Tesk::Rect* srcRect, const Tesk::Color* color, int) override
    {
        Add("Blit " + R(srcRect) + " at " + std::to_string(x) + "," + std::to_string(y), color);
    }
    void BlitF(Tesk::Image*, float x, float y, const Tesk::Rect* srcRect, const Tesk::Rect* clip,
               const Tesk::Color* color, int) override
    {
        std::ostringstream s;
        // The clip is printed here, so it must not be null; the other blit slots that take a clip
        // leave it out of their line.
        s << "BlitF " << R(srcRect) << " at " << x << "," << y << " clip " << R(clip);
        Add(s.str(), color);
    }
    void BlitRotated(Tesk::Image*, float x, float y, const Tesk::Rect* srcRect, const Tesk::Rect*,
                     const Tesk::Color* color, int, double angle, float centreX, float centreY) override
    {
        std::ostringstream s;
        s << "BlitRotated " << R(srcRect) << " at " << x << "," << y << " angle " << angle << " centre "
          << centreX << "," << centreY;
        Add(s.str(), color);
    }
    void BlitStretched(Tesk::Image*, const Tesk::Rect* destRect, const Tesk::Rect* srcRect, const Tesk::Rect*,
                       const Tesk::Color* color, int, bool fast) override
    {
        Add("BlitStretched " + R(destRect) + " from " + R(srcRect) + (fast ? " fast" : ""), color);
    }
    void BlitMatrix(Tesk::Image*, float x, float y, const Tesk::Matrix3* matrix, const Tesk::Rect*,
                    const Tesk::Color* color, int, const Tesk::Rect* srcRect, bool linearFilter) override
    {
        std::ostringstream s;
        // Of the matrix only m[0][2] is printed, so other differing elements give the same line.
        s << "BlitMatrix " << R(srcRect) << " at " << x << "," << y << " m02 " << matrix->m[0][2]
          << (linearFilter ? " linear" : "");
        Add(s.str(), color);
    }
    void BlitTriangles(Tesk::Image*, const Tesk::TriVertex (*triangles)[3], int count, const Tesk::Rect*,
                       const Tesk::Color* color, int, float tx, float ty, bool) override
    {
        std::ostringstream s;
        // Reads the first corner of the first triangle, so count must be at least 1.
        s << "BlitTriangles " << count << " first " << triangles[0][0].x << "," << triangles[0][0].y << " t "
          << tx << "," << ty;
        Add(s.str(), color);
    }
    void BlitMirrored(Tesk::Image*, int x, int y, const Tesk::Rect* srcRect, const Tesk::Color* color,
                      int) override
    {
        Add("BlitMirrored " + R(srcRect) + " at " + std::to_string(x) + "," + std::to_string(y), color);
    }
    void BlitStretchedMirrored(Tesk::Image*, const Tesk::Rect* destRect, const Tesk::Rect* srcRect,
                               const Tesk::Rect*, const Tesk::Color* color, int, bool) override
    {
        // Unlike BlitStretched, the last flag is not recorded, so a test can't tell its two values
        // apart from the line.
        Add("BlitStretchedMirrored " + R(destRect) + " from " + R(srcRect), color);
    }
};

} // namespace TeskTest
