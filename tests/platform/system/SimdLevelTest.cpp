/*
 * Checks how the SIMD level is settled and how that level picks one of an operation's forms.
 * CapSimdLevel is tested with a table of machine levels and requested names, while the run's level
 * and its limit are read and changed through state shared by the whole process. FormAt is given
 * forms whose payload is a plain string, so the choice can be checked without running any SIMD
 * instruction.
 */
#include "SimdLevel.h"
#include "SimdForms.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::SimdLevel;

TEST(SimdLevelTest, TheVariableCapsTheMachineLevelAndNeverRaisesIt)
{
    struct Case
    {
        SimdLevel machine;
        const char* asked;
        SimdLevel expected;
    };
    // A null or empty request leaves the machine's level alone, and so does "sse", which names no
    // level. A known name can only lower it: Avx512 asked for "sse4" gives Sse4, Sse4 asked for
    // "avx2" stays Sse4.
    const Case cases[] = {
        {SimdLevel::Avx512, nullptr, SimdLevel::Avx512},  {SimdLevel::Avx512, "", SimdLevel::Avx512},
        {SimdLevel::Avx512, "sse2", SimdLevel::Sse2},     {SimdLevel::Avx512, "avx2", SimdLevel::Avx2},
        {SimdLevel::Avx512, "avx512", SimdLevel::Avx512}, {SimdLevel::Avx2, "avx512", SimdLevel::Avx2},
        {SimdLevel::Sse2, "avx2", SimdLevel::Sse2},       {SimdLevel::Avx2, "AVX2 ", SimdLevel::Avx2},
        {SimdLevel::Avx2, "sse", SimdLevel::Avx2},        {SimdLevel::Avx512, "sse4", SimdLevel::Sse4},
        {SimdLevel::Avx2, "sse4", SimdLevel::Sse4},       {SimdLevel::Sse4, "avx2", SimdLevel::Sse4},
        {SimdLevel::Sse2, "sse4", SimdLevel::Sse2},       {SimdLevel::Sse4, "sse2", SimdLevel::Sse2},
    };
    // The message replaces a null request with "(unset)", because a null char pointer must not be
    // streamed.
    for (const Case& c : cases)
        EXPECT_EQ(Platform::CapSimdLevel(c.machine, c.asked), c.expected)
            << Platform::SimdLevelName(c.machine) << " asked " << (c.asked ? c.asked : "(unset)");
}

TEST(SimdLevelTest, ALimitNarrowsTheDispatchAndNeverPassesTheRunsLevel)
{
    // The comparison relies on the enumerators growing with the width of the instruction set.
    EXPECT_LE(Platform::RunSimdLevel(), Platform::MachineSimdLevel());
    // Holds only while nothing earlier in the process has lowered the limit.
    EXPECT_EQ(Platform::ActiveSimdLevel(), Platform::RunSimdLevel());
    Platform::LimitSimdLevel(SimdLevel::Sse2);
    EXPECT_EQ(Platform::ActiveSimdLevel(), SimdLevel::Sse2);
    // A limit above the run's level has no effect beyond lifting the earlier one, so this also
    // undoes the Sse2 limit for the tests that follow.
    Platform::LimitSimdLevel(SimdLevel::Avx512);
    EXPECT_EQ(Platform::ActiveSimdLevel(), Platform::RunSimdLevel());
    // The loop below compares each level's number with its position, so the enumerators must count
    // up from 0 at Sse2 without gaps. A run at Avx2 gives 0, 1, 2.
    const std::vector<SimdLevel> levels = Platform::RunSimdLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), SimdLevel::Sse2);
    EXPECT_EQ(levels.back(), Platform::RunSimdLevel());
    // Every level up to the run's, none left out.
    for (std::size_t at = 0; at < levels.size(); ++at)
        EXPECT_EQ(static_cast<std::size_t>(levels[at]), at);
}

TEST(SimdLevelTest, EachLevelHasItsOwnName)
{
    const SimdLevel levels[] = {SimdLevel::Sse2, SimdLevel::Sse4, SimdLevel::Avx2, SimdLevel::Avx512};
    // The machine level is the highest one here, so the cap never hides a wrong name. Two levels
    // sharing a name would make one of the round trips fail.
    for (SimdLevel level : levels)
        EXPECT_EQ(Platform::CapSimdLevel(SimdLevel::Avx512, Platform::SimdLevelName(level)), level)
            << Platform::SimdLevelName(level);
}

namespace
{

// Has and Lacks are processor checks with a fixed answer, so the outcome does not depend on the
// machine running the test.
bool Has()
{
    return true;
}

bool Lacks()
{
    return false;
}

} // namespace

TEST(SimdLevelTest, AnOperationTakesItsWidestFormTheLevelAndTheProcessorRun)
{
    using Form = Platform::SimdForm<const char*>;
    const Form sse2{SimdLevel::Sse2, "sse2", "Sse2"};
    const Form sse4{SimdLevel::Sse4, "sse4", "Sse4"};
    const Form avx2{SimdLevel::Avx2, "avx2", "Avx2"};
    const Form avx512{SimdLevel::Avx512, "avx512", "Avx512"};
    // The optional fourth member is a further condition: reaching the form's level is not enough
    // if the check says no.
    const Form avx2Has{SimdLevel::Avx2, "avx2 with extras", "Avx2", Has};
    const Form avx2Lacks{SimdLevel::Avx2, "avx2 without extras", "Avx2", Lacks};
    const Form avx512Lacks{SimdLevel::Avx512, "avx512 without extras", "Avx512", Lacks};
    struct Case
    {
        SimdLevel active;
        std::vector<Form> forms;
        const char* expected;
    };
    // Each list starts with the sse2 form, which has no check, so there is a form to fall back on.
    // With avx2Lacks and avx512Lacks at Avx512, both wide forms are refused and sse4 is taken.
    const Case cases[] = {
        {SimdLevel::Sse2, {sse2, avx2, avx512}, "sse2"},
        {SimdLevel::Sse4, {sse2, avx2, avx512}, "sse2"},
        {SimdLevel::Avx2, {sse2, avx2, avx512}, "avx2"},
        {SimdLevel::Avx512, {sse2, avx2, avx512}, "avx512"},
        {SimdLevel::Avx512, {sse2, avx2}, "avx2"},
        {SimdLevel::Sse4, {sse2, sse4, avx2}, "sse4"},
        {SimdLevel::Avx2, {sse2}, "sse2"},
        {SimdLevel::Avx512, {sse2, avx2Has, avx512Lacks}, "avx2 with extras"},
        {SimdLevel::Avx512, {sse2, sse4, avx2Lacks, avx512Lacks}, "sse4"},
        {SimdLevel::Sse4, {sse2, sse4, avx2Has}, "sse4"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Platform::FormAt(c.active, c.forms).form, c.expected)
            << Platform::SimdLevelName(c.active);
}
