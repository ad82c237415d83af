// Every kernel dispatcher of the tree calls the form its table of forms by level gives for the
// active level; these checks read the same tables. A form standing at a level below its own is an
// illegal instruction on a processor of that level, so each entry's level must be the one its
// form's name names, and the form taken at each level must stand at that level or below.
#include "AudioMixer.h"
#include "BlendOver.h"
#include "BlendOverTinted.h"
#include "CrLfDropForms.h"
#include "DeviceAddRows.h"
#include "DeviceBlitRow.h"
#include "DeviceFillRow.h"
#include "DeviceMagnifiedSpan.h"
#include "DevicePremultipliedRow.h"
#include "DevicePremultipliedSpan.h"
#include "DeviceTexturedSpan.h"
#include "SimdForms.h"
#include "StretchRowForms.h"
#include "SurfaceTintKernels.h"
#include "XmlScanForms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using Platform::SimdLevel;

constexpr SimdLevel kLevels[] = {SimdLevel::Sse2, SimdLevel::Sse4, SimdLevel::Avx2, SimdLevel::Avx512};

// The levels the words of a form's name name ("DropCrOfCrLfSsse3": sse4), narrowest first.
std::string NamedLevels(const std::string& name)
{
    const std::pair<const char*, SimdLevel> words[] = {{"Sse2", SimdLevel::Sse2},
                                                       {"Ssse3", SimdLevel::Sse4},
                                                       {"Sse4", SimdLevel::Sse4},
                                                       {"Avx2", SimdLevel::Avx2},
                                                       {"Avx512", SimdLevel::Avx512}};
    std::set<SimdLevel> named;
    for (const auto& [word, level] : words)
        if (name.find(word) != std::string::npos)
            named.insert(level);
    std::string names;
    for (SimdLevel level : named)
        names += (names.empty() ? "" : " ") + std::string(Platform::SimdLevelName(level));
    return names;
}

template <class Form> void ExpectFormsHold(const char* operation, Platform::SimdForms<Form> forms)
{
    SCOPED_TRACE(operation);
    ASSERT_FALSE(forms.empty());
    // The chooser falls back on the first entry, which every x86-64 processor must run.
    EXPECT_EQ(forms[0].level, SimdLevel::Sse2) << forms[0].name;
    EXPECT_EQ(forms[0].extras, nullptr) << forms[0].name;
    for (std::size_t i = 0; i < forms.size(); ++i)
    {
        EXPECT_EQ(NamedLevels(forms[i].name), Platform::SimdLevelName(forms[i].level))
            << forms[i].name << " stands at " << Platform::SimdLevelName(forms[i].level);
        if (i > 0)
        {
            EXPECT_LT(forms[i - 1].level, forms[i].level) << forms[i].name << " after " << forms[i - 1].name;
        }
    }
    for (SimdLevel active : kLevels)
    {
        const auto& taken = Platform::FormAt(active, forms);
        EXPECT_LE(taken.level, active) << taken.name << " taken at " << Platform::SimdLevelName(active);
        EXPECT_TRUE(taken.extras == nullptr || taken.extras()) << taken.name << " taken without its extras";
    }
}

} // namespace

TEST(SimdFormLevelsTest, EveryDispatcherTakesAFormOfItsLevelOrBelow)
{
    ExpectFormsHold("DeviceBlitRow", Tesk::DeviceBlitRowForms());
    ExpectFormsHold("DevicePremultipliedRow", Tesk::DevicePremultipliedRowForms());
    ExpectFormsHold("DeviceFillRow", Tesk::DeviceFillRowForms());
    ExpectFormsHold("DeviceAddRow", Tesk::DeviceAddRowForms());
    ExpectFormsHold("DeviceAddShareRow", Tesk::DeviceAddShareRowForms());
    ExpectFormsHold("DeviceTexturedSpan", Tesk::DeviceTexturedSpanForms());
    ExpectFormsHold("DevicePremultipliedSpan", Tesk::DevicePremultipliedSpanForms());
    ExpectFormsHold("DeviceMagnifiedSpan", Tesk::DeviceMagnifiedSpanForms());
    ExpectFormsHold("GreyTint32", Tesk::SurfaceTintKernels::GreyTint32Forms());
    ExpectFormsHold("AddBytesRow32", Tesk::SurfaceTintKernels::AddBytesRow32Forms());
    ExpectFormsHold("TintRow32", Tesk::SurfaceTintKernels::TintRow32Forms());
    ExpectFormsHold("UntintedRow32", Tesk::SurfaceTintKernels::UntintedRow32Forms());
    ExpectFormsHold("GreyTintRow32", Tesk::SurfaceTintKernels::GreyTintRow32Forms());
    ExpectFormsHold("BlendOver", Tesk::BlitKernels::BlendOverForms());
    ExpectFormsHold("BlendOverRows", Tesk::BlitKernels::BlendOverRowsForms());
    ExpectFormsHold("BlendOverRuns", Tesk::BlitKernels::BlendOverRunsForms());
    ExpectFormsHold("BlendOverGrey", Tesk::BlitKernels::BlendOverGreyForms());
    ExpectFormsHold("the stretch rows", Tesk::StretchRowFormsByLevel());
    ExpectFormsHold("the mono mix", Platform::AudioMixMonoForms());
    ExpectFormsHold("the stereo mix", Platform::AudioMixStereoForms());
    ExpectFormsHold("XmlRunEnds", Tesk::XmlRunEndsForms());
    ExpectFormsHold("DropCrOfCrLf", Tesk::DropCrOfCrLfForms());
}
