#pragma once
// One operation's forms by level: the table its dispatcher calls from and the level test reads, so
// what runs at a level is what the test holds to that level.
//
//   constexpr Platform::SimdForm<BlitForm> kForms[] = {
//       TESK_SIMD_FORM(Sse2, BlitSse2), TESK_SIMD_FORM(Avx2, BlitAvx2)};
//   Platform::ActiveForm(kForms)(...);
//
// The entries go from narrowest to widest, the first an SSE2 form without extras, which runs on
// every x86-64 processor. Each entry keeps its form's name as the table spells it, which names its
// level ("BlitAvx2", "Avx2::Span"), so the level test sees a form standing at a level not its own.
// A form that asks for more than its level's base features names a check of them last:
// TESK_SIMD_FORM(Avx2, DropAvx2, HaveBitScan).

#include "SimdLevel.h"

#include <cstddef>
#include <span>

namespace Platform
{

template <class Form> struct SimdForm
{
    SimdLevel level;
    Form form;
    const char* name;
    // Whether the processor has what the form asks beyond its level's base features; none when null.
    bool (*extras)() = nullptr;
};

template <class Form> using SimdForms = std::span<const SimdForm<Form>>;

// The entry a run at `active` takes: the widest at or below it whose extras the processor has.
template <class Forms> constexpr const auto& FormAt(SimdLevel active, const Forms& forms)
{
    std::size_t taken = 0;
    for (std::size_t i = 1; i < std::size(forms); ++i)
        if (forms[i].level <= active && (forms[i].extras == nullptr || forms[i].extras()))
            taken = i;
    return forms[taken];
}

// The form the dispatchers take now.
template <class Forms> auto ActiveForm(const Forms& forms)
{
    return FormAt(ActiveSimdLevel(), forms).form;
}

} // namespace Platform

#define TESK_SIMD_FORM(level, form, ...)                                                                     \
    {                                                                                                        \
        Platform::SimdLevel::level, form, #form __VA_OPT__(, ) __VA_ARGS__                                   \
    }
