/*
 * Stores the vertices for fans and clipping, and packs colours for them. mVertices points either
 * at the array inside the object or at a heap block the list owns, and growing moves from the
 * first to the second.
 */
#include "D3DTLVertexList.h"

#include "Color.h"

#include <algorithm>

namespace Tesk
{

std::uint32_t PackColor(const Color* color)
{
    return static_cast<std::uint32_t>(color->mAlpha & 0xFF) << 24 |
           static_cast<std::uint32_t>(color->mRed & 0xFF) << 16 |
           static_cast<std::uint32_t>(color->mGreen & 0xFF) << 8 |
           static_cast<std::uint32_t>(color->mBlue & 0xFF);
}

// The member initialisers have already pointed mVertices at this object's own array, which the
// assignment needs.
D3DTLVertexList::D3DTLVertexList(const D3DTLVertexList& other)
{
    *this = other;
}

D3DTLVertexList& D3DTLVertexList::operator=(const D3DTLVertexList& other)
{
    if (this == &other)
        return *this;
    if (other.mCount > mCapacity)
        Reserve(other.mCount);
    std::copy(other.mVertices, other.mVertices + other.mCount, mVertices);
    mCount = other.mCount;
    return *this;
}

D3DTLVertexList::~D3DTLVertexList()
{
    // The inner array is part of the object and must not be deleted.
    if (mVertices != mInner)
        delete[] mVertices;
}

void D3DTLVertexList::Reserve(int capacity)
{
    if (capacity <= mCapacity)
        return;
    auto* vertices = new D3DTLVertex[static_cast<std::size_t>(capacity)];
    std::copy(mVertices, mVertices + mCount, vertices);
    if (mVertices != mInner)
        delete[] mVertices;
    mVertices = vertices;
    mCapacity = capacity;
}

void D3DTLVertexList::Add(const D3DTLVertex& vertex)
{
    // Capacity doubles, from 100 to 200 to 400, so repeated adds rarely copy.
    if (mCount == mCapacity)
        Reserve(mCapacity * 2);
    mVertices[mCount++] = vertex;
}

} // namespace Tesk
