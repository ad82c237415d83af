/*
 * Pins the exact sequences of two random number generators, so that a given seed keeps giving the
 * same draws. Many checks run two generators in step, one through the call under test and one as
 * the reference, so that an extra or missing draw in either shows up as a mismatch. The global
 * functions and the classic generator keep state between tests, so tests that rely on it seed
 * first.
 */
#include "MersenneTwister.h"
#include "ClassicRandom.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

TEST(MersenneTwisterTest, ReferenceSeedGivesTheReferenceOutputsWithoutTheirTopBit)
{
    // The first outputs of the reference generator seeded with 5489.
    const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    MersenneTwister random(5489);
    for (uint32_t value : reference)
        EXPECT_EQ(random.NextInt(), static_cast<int>(value & 0x7FFFFFFFu));
    // 2000 draws go through several regenerations of the 624-word state, and a set top bit would
    // make a draw negative.
    for (int i = 0; i < 2000; ++i)
        EXPECT_GE(random.NextInt(), 0);
}

TEST(MersenneTwisterTest, SeedZeroIsTheDefaultSeed)
{
    MersenneTwister zero(0u);
    MersenneTwister fallback(4357u);
    MersenneTwister byDefault;
    // 700 draws run past the 624 words of one state, so the regeneration is compared too.
    for (int i = 0; i < 700; ++i)
    {
        int value = fallback.NextInt();
        EXPECT_EQ(zero.NextInt(), value);
        EXPECT_EQ(byDefault.NextInt(), value);
    }
}

TEST(MersenneTwisterTest, StateRoundTrip)
{
    MersenneTwister random(1234u);
    std::string state = random.GetState();
    // The state is 624 words of 4 bytes, low byte first. The first word is the seed: 1234 is
    // 0x04D2.
    ASSERT_EQ(state.size(), 2496u);
    EXPECT_EQ(static_cast<unsigned char>(state[0]), 0xD2);
    EXPECT_EQ(static_cast<unsigned char>(state[1]), 0x04);
    EXPECT_EQ(state[2], 0);
    EXPECT_EQ(state[3], 0);

    // A restored generator starts with a regeneration of the restored words: the same draws as
    // the saved generator right after seeding.
    MersenneTwister restored(state);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(restored.NextInt(), random.NextInt());

    MersenneTwister wrongLength(7u);
    wrongLength.SetState(std::string(2495, 'x'));
    MersenneTwister fallback;
    // A state of the wrong length falls back to the default seed; the earlier seed 7 is not kept.
    EXPECT_EQ(wrongLength.NextInt(), fallback.NextInt());
}

TEST(MersenneTwisterTest, RangedDraws)
{
    MersenneTwister random(99u);
    MersenneTwister twin(99u);
    for (int i = 0; i < 1000; ++i)
    {
        // A ranged call must use up exactly one draw, or the twin falls out of step from here on.
        int draw = random.NextBelow(10);
        EXPECT_EQ(draw, twin.NextInt() % 10);
        float f = random.NextFloat(1.0f);
        int raw = twin.NextInt();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        // The draw scaled by the largest draw, so the range's end is reached only by it.
        EXPECT_EQ(f, static_cast<float>(1.0f * raw / 2147483647.0));
        EXPECT_EQ(random.NextFloat(6.5), static_cast<float>(6.5f * twin.NextInt() / 2147483647.0));
    }
    // A remainder by 0 is undefined, so an empty or negative range has to be answered with 0.
    EXPECT_EQ(random.NextBelow(0), 0);
    EXPECT_EQ(random.NextBelow(0u), 0);
    EXPECT_EQ(random.NextBelow(-5), 0);
    EXPECT_LT(random.NextBelow(3000000000u), static_cast<int>(2147483647));
}

TEST(MersenneTwisterTest, GlobalGenerator)
{
    SeedRandom(4357);
    MersenneTwister reference;
    EXPECT_EQ(RandomInt(), reference.NextInt());
    EXPECT_EQ(RandomBelow(7), reference.NextBelow(7));
    EXPECT_FLOAT_EQ(RandomFloat(2.0f), reference.NextFloat(2.0f));
    EXPECT_EQ(RandomBelow(0), 0);
}

TEST(ClassicRandomTest, ClassicSequence)
{
    // The classic generator's first draws after seeding with 1.
    SeedClassicRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(ClassicRand(), value);
    SeedClassicRand(1);
    EXPECT_EQ(ClassicRand(), 41);
    for (int i = 0; i < 10000; ++i)
    {
        int value = ClassicRand();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, CLASSIC_RAND_MAX);
    }
}

TEST(ClassicRandomTest, EachThreadStartsAsIfSeededWithOne)
{
    SeedClassicRand(777);
    ClassicRand();
    // No draw is negative, so -1 shows that the thread has not stored its result. The seed 777 set
    // on this thread must not reach the other one.
    int first = -1;
    std::thread other([&] { first = ClassicRand(); });
    other.join();
    EXPECT_EQ(first, 41);
}

} // namespace
