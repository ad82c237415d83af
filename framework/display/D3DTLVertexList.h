#pragma once

#include "Direct3DTypes.h"

#include <cstdint>

namespace Tesk
{

class Color;

using D3DTLVertex = D3DTLVERTEX;

// A vertex colour: alpha << 24 | red << 16 | green << 8 | blue.
std::uint32_t PackColor(const Color* color);

// A growable vertex list that keeps its first 100 vertices inside the object, so that clipping
// and fans do not allocate in the common case.
class D3DTLVertexList
{
public:
    static constexpr int kInnerCapacity = 100;

    D3DTLVertex mInner[kInnerCapacity];
    D3DTLVertex* mVertices = mInner;
    int mCount = 0;
    int mCapacity = kInnerCapacity;

    D3DTLVertexList() = default;
    D3DTLVertexList(const D3DTLVertexList& other);
    D3DTLVertexList& operator=(const D3DTLVertexList& other);
    ~D3DTLVertexList();

    void Reserve(int capacity);
    void Add(const D3DTLVertex& vertex);
    void Clear() { mCount = 0; }
    D3DTLVertex& operator[](int i) { return mVertices[i]; }
    const D3DTLVertex& operator[](int i) const { return mVertices[i]; }
};

} // namespace Tesk
