#pragma once
// Drops, in place, the CR of every CR LF pair in a run of bytes: the heart of text-mode reads.

namespace Tesk
{

// Keeps every byte of [begin, end) but the CRs that a LF directly follows, in order, from begin
// on; returns the new end. A CR that ends the run is kept. Picks the widest form the processor
// runs.
char* DropCrOfCrLf(char* begin, char* end);

// The forms themselves, which give the same bytes: sixteen bytes a step on SSE2, and sixty-four
// with the byte compress of AVX-512, which may only run where HasByteCompress() is true.
char* DropCrOfCrLfSse2(char* begin, char* end);
char* DropCrOfCrLfCompress(char* begin, char* end);
bool HasByteCompress();

} // namespace Tesk
