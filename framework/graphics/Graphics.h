#pragma once

#include "Color.h"
#include "Rect.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Tesk
{

class Font;
class Image;
class Matrix3;
class Point;
class Transform;
struct Span;
struct TriVertex;

// Horizontal placement of a text line in a given width.
enum TextJustify
{
    TextJustifyLeft = -1,
    TextJustifyCentered = 0,
    TextJustifyRight = 1
};

// The empty image a Graphics made without an image draws into (0 x 0, so its clip is empty).
extern Image gEmptyImage;

// Everything a Graphics saves and restores with PushState and PopState.
class GraphicsState
{
public:
    Image* mDestImage = nullptr;
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mScaleOrigX = 0.0f;
    float mScaleOrigY = 0.0f;
    Rect mClipRect;
    Color mColor;
    Font* mFont = nullptr;
    int mDrawMode = 0;
    bool mTintImages = false;
    bool mFastStretch = false;
    bool mColorCodesOn = false;
    bool mLinearFilter = false;
    bool mIs3D = false;
};

// One active edge of a polygon fill: edge index runs from vertex index to vertex index + 1.
struct PolyEdge
{
    double x;  // where the edge crosses the current scanline's centre
    double dx; // change of x per scanline
    int index;
    double yIntercept; // the edge's y at destination x = 0
};

// The drawing context: translates and clips every request and hands it to one slot of the
// destination image.
class Graphics : public GraphicsState
{
public:
    static constexpr int kMaxSpans = 8192;

    std::list<GraphicsState> mStateStack;
    std::vector<PolyEdge> mPolyEdges; // scratch of the polygon fills
    int mPolyEdgeCount = 0;
    int mPolyVertexCount = 0;

    explicit Graphics(Image* image);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    Graphics* CreateCopy() const;
    void PushState();
    void PopState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetTintImages(bool tint) { mTintImages = tint; }
    bool GetTintImages() const { return mTintImages; }
    void SetFastStretch(bool fast) { mFastStretch = fast; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearFilter(bool linear) { mLinearFilter = linear; }
    bool GetLinearFilter() const { return mLinearFilter; }

    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    void SetScale(float scaleX, float scaleY, float originX, float originY);
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const Rect& rect);
    void IntersectClipRect(int x, int y, int w, int h);
    void IntersectClipRect(const Rect& rect);
    void ClearClipRect();

    // Shapes and strings.
    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& rect);
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& rect);
    void ClearRect(int x, int y, int w, int h);
    void ClearRect(const Rect& rect);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    bool ClipLine(double* x1, double* y1, double* x2, double* y2) const;
    void FillPolygon(const Point* vertices, int count, bool convex);
    void FillPolygonAA(const Point* vertices, int count, bool convex);
    void DrawString(const std::string& text, int x, int y);
    // 0 without a font.
    int GetStringWidth(const std::string& text) const;

    // Text with inline colour codes and word wrap; justify is a TextJustify value.
    int DrawColorCodedString(const std::string& text, int x, int y, int width, int justify, bool draw,
                             int start, int length, int oldColor);
    int DrawColorCodedString(const std::string& text, int x, int y, int oldColor = -1);
    int DrawWrappedString(const Rect& box, const std::string& text, int lineSpacing = -1, int justify = -1,
                          int* maxWidth = nullptr, int length = -1, int* lineWidth = nullptr);
    int DrawWrappedStringAt(const std::string& text, int x, int y, int width, int lineSpacing = -1,
                            int justify = -1, int* maxWidth = nullptr);
    int GetWrappedStringHeight(int width, const std::string& text, int lineSpacing = -1,
                               int* maxWidth = nullptr) const;
    int DrawWrappedLine(int length, int start, Graphics* g, const std::string& text, int x, int y, int width,
                        int justify, bool draw, int oldColor, int totalLength);

    // Plain, sub-pixel and mirrored image draws.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    void DrawImageMirror(Image* image, int x, int y, bool mirror);
    void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror);

    // Stretched draws (the image clips).
    void DrawImageStretched(Image* image, int x, int y, int w, int h);
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);

    // Rotated draws; the angle is in radians, the centre relative to the source rectangle.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centreX, float centreY,
                           const Rect* srcRect = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centreX, int centreY,
                          const Rect* srcRect = nullptr);

    // Matrix and triangle draws.
    void DrawImageMatrix(Image* image, const Matrix3& matrix, float x = 0.0f, float y = 0.0f);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x = 0.0f,
                         float y = 0.0f);
    void DrawTriangles(Image* image, const TriVertex (*triangles)[3], int count);
    void DrawTriangle(Image* image, const TriVertex& vertexA, const TriVertex& vertexB,
                      const TriVertex& vertexC);

    // Cels and animation.
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageCel(Image* image, const Rect& destRect, int column, int row);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, const Rect& destRect, int cel);
    void DrawImageAnim(Image* image, int x, int y, int time);

    // Draws through a Transform, choosing the cheapest blit its form allows.
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransform(Image* image, const Transform& transform, const Rect& srcRect, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, const Rect& srcRect, float x, float y);

    // A frame image cut 3 x 3: corners drawn once, edges and centre tiled over destRect.
    void DrawNineSlice(const Rect& srcRect, const Rect& destRect, Image* image);
    void DrawNineSlice(const Rect& destRect, Image* image);

private:
    const Color& TintColor() const { return mTintImages ? mColor : Color::White; }
    Rect TranslatedRect(int x, int y, int w, int h) const;
    void DrawImageTransformAt(Image* image, const Transform& transform, const Rect& srcRect, float x, float y,
                              bool floatPositioning);
    void DrawImageScaled(Image* image, int x, int y, const Rect& srcRect);
    // Shared scan conversion of both polygon fills; coverage is null for the plain fill.
    int ScanPolygon(const Point* vertices, int count, Span* spans, std::uint8_t* coverage, int coverX,
                    int coverY, int coverStride, int xMin, int xMax, int yMin, int yMax);
    void InsertEdge(int index, const Point& p, const Point& q, int y);
    void EmitCoveredSpan(const PolyEdge& left, const PolyEdge& right, int y, std::uint8_t* row, int xMin,
                         int xMax, Span* spans, int& spanCount);
    void RemoveEdge(int index);
};

} // namespace Tesk
