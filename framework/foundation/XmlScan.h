#pragma once
// Marks the bytes that can end a run of plain characters in the XML reader's input: the scan
// behind its text, names, attribute values and comments.

#include <cstddef>
#include <cstdint>

namespace Tesk
{

// Whether a byte can end a run of any kind: a space or control byte (below 0x21), '"', '<', '=' or
// '>'. Every run of the reader ends at some of these.
constexpr bool IsXmlRunEnd(unsigned char byte)
{
    return byte < 0x21 || byte == '"' || (byte >= '<' && byte <= '>');
}

// The ends of one kind of run, all of them run ends: any byte below `below` (0: none) and any equal
// to one of `marks` (repeat a mark to use fewer).
struct XmlStops
{
    unsigned char below;
    unsigned char marks[4];
};

constexpr bool IsXmlStop(unsigned char byte, const XmlStops& stops)
{
    return byte < stops.below || byte == stops.marks[0] || byte == stops.marks[1] || byte == stops.marks[2] ||
           byte == stops.marks[3];
}

// Bit i set where byte i of [data, data + min(size, 64)) is a run end; no bit at or past size.
// Reads no byte past the data. Picks the widest form the run's SIMD level allows.
std::uint64_t XmlRunEnds(const unsigned char* data, std::size_t size);

// The form XmlRunEnds picks now, for a caller that marks many blocks in a row (XmlScanForms.h has
// them by level).
using XmlRunEndsForm = std::uint64_t (*)(const unsigned char* data, std::size_t size);
XmlRunEndsForm ActiveXmlRunEnds();

// The forms themselves, which give the same bits: one byte a step; sixteen on SSE2; thirty-two on
// AVX2, only at the AVX2 level or above; sixty-four on AVX-512, only at the AVX-512 level.
std::uint64_t XmlRunEndsScalar(const unsigned char* data, std::size_t size);
std::uint64_t XmlRunEndsSse2(const unsigned char* data, std::size_t size);
std::uint64_t XmlRunEndsAvx2(const unsigned char* data, std::size_t size);
std::uint64_t XmlRunEndsAvx512(const unsigned char* data, std::size_t size);

} // namespace Tesk
