#pragma once
// Drops the CR of every CR LF pair in a run of bytes: the heart of text-mode reads.

namespace Tesk
{

// Writes every byte of [begin, end) but the CRs that a LF directly follows, in order, from out on;
// returns the end of what it wrote. out is begin (in place) or has room for end - begin bytes of
// its own. A CR that ends the run is kept. Picks the widest form the active level and the
// processor run.
char* DropCrOfCrLf(const char* begin, const char* end, char* out);

// The forms themselves, which give the same bytes: sixteen bytes a step on SSE2; sixteen with a
// byte shuffle per eight bytes on SSSE3 (the sse4 level); sixty-four on AVX2, each thirty-two by two
// blends when at most two CRs fall in them, with BMI1 besides; and sixty-four with the byte compress
// of AVX-512, with VBMI2 and BMI2 besides. CrLfDropForms.h has them by level, with what each asks.
char* DropCrOfCrLfSse2(const char* begin, const char* end, char* out);
char* DropCrOfCrLfSsse3(const char* begin, const char* end, char* out);
char* DropCrOfCrLfAvx2(const char* begin, const char* end, char* out);
char* DropCrOfCrLfAvx512(const char* begin, const char* end, char* out);
using CrLfDropForm = char* (*)(const char*, const char*, char*);

// The form DropCrOfCrLf takes now.
CrLfDropForm ActiveDropCrOfCrLf();

} // namespace Tesk
