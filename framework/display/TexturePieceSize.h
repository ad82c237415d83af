#pragma once

namespace Tesk
{

// The size of a texture piece for an area of width x height: exact asks for the smallest power
// of two, roundUp for a size the device takes at all; flags are the image's texture flags
// (1: powers of two, fewest pieces; 2: always 64 x 64).
void GetTexturePieceSize(int* width, int* height, bool exact, bool roundUp, int flags);

} // namespace Tesk
