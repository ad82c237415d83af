#pragma once
// Finds where a run of plain characters ends in the XML reader's bytes: the scan behind its text,
// names, attribute values and comments.

#include <cstddef>

namespace Tesk
{

// A run stops at any byte below `below` (0: none) and at any byte equal to one of `marks` (repeat a
// mark to use fewer).
struct XmlStops
{
    unsigned char below;
    unsigned char marks[4];
};

// The number of bytes of [data, data + size) before the first stop, or size when none is there.
// Reads no byte past the data. Picks the widest form the run's SIMD level allows.
std::size_t XmlRunLength(const unsigned char* data, std::size_t size, const XmlStops& stops);

// The form XmlRunLength picks now, for a caller that scans many runs in a row.
using XmlRunLengthForm = std::size_t (*)(const unsigned char* data, std::size_t size, const XmlStops& stops);
XmlRunLengthForm ActiveXmlRunLength();

// The forms themselves, which give the same lengths: one byte a step; sixteen on SSE2; thirty-two
// on AVX2, only at the AVX2 level or above; sixty-four on AVX-512, only at the AVX-512 level.
std::size_t XmlRunLengthScalar(const unsigned char* data, std::size_t size, const XmlStops& stops);
std::size_t XmlRunLengthSse2(const unsigned char* data, std::size_t size, const XmlStops& stops);
std::size_t XmlRunLengthAvx2(const unsigned char* data, std::size_t size, const XmlStops& stops);
std::size_t XmlRunLengthAvx512(const unsigned char* data, std::size_t size, const XmlStops& stops);

} // namespace Tesk
