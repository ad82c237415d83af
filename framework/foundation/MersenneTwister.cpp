/*
 * Draws pseudo-random numbers from a table of 624 words that is rebuilt in one pass whenever it is
 * used up. The ranged integer and float draws go through NextInt, so the order of calls decides
 * the sequence. The free functions share gRandom, so a draw by one caller shifts what the next one
 * gets.
 */
#include "MersenneTwister.h"

namespace Tesk
{

MersenneTwister::MersenneTwister()
{
    Seed(DEFAULT_SEED);
}

MersenneTwister::MersenneTwister(uint32_t seed)
{
    Seed(seed);
}

MersenneTwister::MersenneTwister(const std::string& state)
{
    SetState(state);
    // SetState leaves mIndex alone when the string has the full length, so it is set here; a value
    // of STATE_WORDS or more makes the first draw rebuild the table.
    mIndex = STATE_WORDS + 1;
}

void MersenneTwister::Seed(uint32_t seed)
{
    if (seed == 0)
        seed = DEFAULT_SEED;
    mState[0] = seed;
    for (uint32_t i = 1; i < STATE_WORDS; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + i;
    mIndex = STATE_WORDS;
}

int MersenneTwister::NextInt()
{
    if (mIndex >= STATE_WORDS)
    {
        for (int i = 0; i < STATE_WORDS; ++i)
        {
            // The table is rebuilt in place, so from i = 227 on the second source is a word
            // already replaced in this pass (227 + 397 = 624, which wraps to word 0). Another loop
            // order would give another sequence.
            uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % STATE_WORDS] & 0x7FFFFFFFu);
            mState[i] = mState[(i + 397) % STATE_WORDS] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
        }
        mIndex = 0;
    }
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

int MersenneTwister::NextBelow(uint32_t range)
{
    // An empty range returns without a draw and leaves the sequence where it was.
    if (range == 0)
        return 0;
    return static_cast<int>(static_cast<uint32_t>(NextInt()) % range);
}

int MersenneTwister::NextBelow(int range)
{
    if (range <= 0)
        return 0;
    return NextBelow(static_cast<uint32_t>(range));
}

float MersenneTwister::NextFloat(float range)
{
    // The divisor is the largest value NextInt gives, so the result can equal range itself.
    return static_cast<float>(range * NextInt() / 2147483647.0);
}

float MersenneTwister::NextFloat(double range)
{
    return NextFloat(static_cast<float>(range));
}

std::string MersenneTwister::GetState() const
{
    std::string state(STATE_WORDS * 4, '\0');
    for (int i = 0; i < STATE_WORDS; ++i)
    {
        for (int b = 0; b < 4; ++b)
            state[i * 4 + b] = static_cast<char>(mState[i] >> (8 * b));
    }
    return state;
}

void MersenneTwister::SetState(const std::string& state)
{
    if (state.size() != STATE_WORDS * 4)
    {
        Seed(DEFAULT_SEED);
        return;
    }
    for (int i = 0; i < STATE_WORDS; ++i)
    {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= static_cast<uint32_t>(static_cast<unsigned char>(state[i * 4 + b])) << (8 * b);
        mState[i] = word;
    }
}

void SeedRandom(int seed)
{
    gRandom.Seed(static_cast<uint32_t>(seed));
}

int RandomInt()
{
    return gRandom.NextInt();
}

int RandomBelow(int range)
{
    return gRandom.NextBelow(range);
}

float RandomFloat(float range)
{
    return gRandom.NextFloat(range);
}

} // namespace Tesk
