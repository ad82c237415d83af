#pragma once
// The project's stand-in for the C library's rand()/srand(): the classic linear congruential
// generator (multiplier 214013, increment 2531011, bits 16..30 of the state), range 0..32767, so
// that draws the design makes with rand() repeat exactly on every system. Like the classic
// library, each thread has its own state, which starts as if seeded with 1.

namespace Tesk
{

constexpr int CLASSIC_RAND_MAX = 32767;

void SeedClassicRand(unsigned seed);
int ClassicRand();
// rand() % 255 / 255, as the design draws a share: 0 to just under 1.
float ClassicRandUnit();

} // namespace Tesk
