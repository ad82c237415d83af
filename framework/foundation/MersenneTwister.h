#pragma once
// The framework's pseudo-random generator: MT19937 with 31-bit outputs, ranged draws and a state
// that can be saved as a 2496-byte string.

#include <cstdint>
#include <string>

namespace Tesk
{

class MersenneTwister
{
public:
    MersenneTwister();
    explicit MersenneTwister(uint32_t seed);
    // Restores a saved state; the first draw regenerates the restored words.
    explicit MersenneTwister(const std::string& state);

    // A seed of 0 is replaced by 4357.
    void Seed(uint32_t seed);
    int NextInt();
    // 0 for a range of 0 (or a negative int range).
    int NextBelow(uint32_t range);
    int NextBelow(int range);
    float NextFloat(float range);
    float NextFloat(double range);
    std::string GetState() const;
    // A string of any length other than 2496 reseeds with 4357.
    void SetState(const std::string& state);

    static constexpr int STATE_WORDS = 624;
    static constexpr uint32_t DEFAULT_SEED = 4357;

    uint32_t mState[STATE_WORDS];
    int mIndex;
};

extern MersenneTwister gRandom;

void SeedRandom(int seed);
int RandomInt();
int RandomBelow(int range);
float RandomFloat(float range);

} // namespace Tesk
