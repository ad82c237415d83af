/*
 * Steps one 32-bit state per thread, which wraps modulo 2^32; from state 1 it becomes 2745024,
 * whose upper bits give 41.
 */
#include "ClassicRandom.h"

#include <cstdint>

namespace Tesk
{

namespace
{

thread_local uint32_t gClassicRandState = 1;

} // namespace

void SeedClassicRand(unsigned seed)
{
    gClassicRandState = seed;
}

int ClassicRand()
{
    gClassicRandState = gClassicRandState * 214013u + 2531011u;
    return static_cast<int>((gClassicRandState >> 16) & 0x7FFF);
}

float ClassicRandUnit()
{
    return static_cast<float>(ClassicRand() % 255) / 255.0f;
}

} // namespace Tesk
