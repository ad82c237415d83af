#pragma once
// Drops the CR of every CR LF pair in a run of bytes: the heart of text-mode reads.

namespace Platform
{
// SimdLevel.h, kept out of the text readers' headers.
enum class SimdLevel;
} // namespace Platform

namespace Tesk
{

// Writes every byte of [begin, end) but the CRs that a LF directly follows, in order, from out on;
// returns the end of what it wrote. out is begin (in place) or has room for end - begin bytes of
// its own. A CR that ends the run is kept. Picks the widest form the processor runs.
char* DropCrOfCrLf(const char* begin, const char* end, char* out);

// The forms themselves, which give the same bytes: sixteen bytes a step on SSE2; sixteen with a
// byte shuffle per eight bytes on SSSE3, only where HasSsse3() is true (the sse4 level and above); sixty-four
// on AVX2, each thirty-two by two blends when at most two CRs fall in them, only where HasAvx2() is true; and
// sixty-four with the byte compress of AVX-512, only where HasByteCompress() is true.
char* DropCrOfCrLfSse2(const char* begin, const char* end, char* out);
char* DropCrOfCrLfSsse3(const char* begin, const char* end, char* out);
char* DropCrOfCrLfAvx2(const char* begin, const char* end, char* out);
char* DropCrOfCrLfCompress(const char* begin, const char* end, char* out);
using CrLfDropForm = char* (*)(const char*, const char*, char*);

// The form DropCrOfCrLf takes at the active level, and its level.
CrLfDropForm ActiveDropCrOfCrLf();
Platform::SimdLevel DropCrOfCrLfFormLevel();
bool HasSsse3();
bool HasAvx2();
bool HasByteCompress();

} // namespace Tesk
