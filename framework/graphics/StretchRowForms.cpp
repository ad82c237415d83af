/*
 * Lists the stretch's row functions for SSE2 and AVX2, and hands out either the whole list or the
 * entry that Platform::ActiveForm picks.
 */
#include "StretchRowForms.h"

#include "StretchRowsAvx2.h"
#include "StretchRowsSse2.h"

namespace Tesk
{

namespace
{

constexpr Platform::SimdForm<const StretchRowForms*> kStretchRowForms[] = {
    TESK_SIMD_FORM(Sse2, &StretchRowsSse2::kRows), TESK_SIMD_FORM(Avx2, &StretchRowsAvx2::kRows)};

} // namespace

Platform::SimdForms<const StretchRowForms*> StretchRowFormsByLevel()
{
    return kStretchRowForms;
}

const StretchRowForms& ActiveStretchRowForms()
{
    return *Platform::ActiveForm(kStretchRowForms);
}

} // namespace Tesk
