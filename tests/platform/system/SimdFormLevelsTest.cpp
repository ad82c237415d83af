// Every kernel dispatcher of the tree, at every level this run has, takes a form of that level or
// below: a wider form there is an illegal instruction on a processor of that level. Each row asks
// the very chooser its dispatcher calls.
#include "AudioMixer.h"
#include "BlendOver.h"
#include "BlendOverTinted.h"
#include "CrLfDrop.h"
#include "DeviceAddRows.h"
#include "DeviceBlitRow.h"
#include "DeviceFillRow.h"
#include "DeviceMagnifiedSpan.h"
#include "DevicePremultipliedRow.h"
#include "DevicePremultipliedSpan.h"
#include "DeviceTexturedSpan.h"
#include "OnEverySimdLevel.h"
#include "SimdLevel.h"
#include "StretchRowsAvx2.h"
#include "SurfaceTintKernels.h"
#include "XmlScan.h"

#include <gtest/gtest.h>

namespace
{

using Platform::SimdLevel;

struct Dispatcher
{
    const char* name;
    SimdLevel (*formLevel)();
};

const Dispatcher kDispatchers[] = {
    {"DeviceBlitRow", Tesk::DeviceBlitRowFormLevel},
    {"DevicePremultipliedRow", Tesk::DevicePremultipliedRowFormLevel},
    {"DeviceFillRow", Tesk::DeviceFillRowFormLevel},
    {"DeviceAddRow and DeviceAddShareRow", Tesk::DeviceAddRowsFormLevel},
    {"DeviceTexturedSpan", Tesk::DeviceTexturedSpanFormLevel},
    {"DevicePremultipliedSpan", Tesk::DevicePremultipliedSpanFormLevel},
    {"DeviceMagnifiedSpan", Tesk::DeviceMagnifiedSpanFormLevel},
    {"SurfaceTintKernels::GreyTint32", Tesk::SurfaceTintKernels::GreyTint32FormLevel},
    {"SurfaceTintKernels::AddBytesRow32", Tesk::SurfaceTintKernels::AddBytesRow32FormLevel},
    {"SurfaceTintKernels::TintRow32", Tesk::SurfaceTintKernels::TintRow32FormLevel},
    {"SurfaceTintKernels::UntintedRow32", Tesk::SurfaceTintKernels::UntintedRow32FormLevel},
    {"SurfaceTintKernels::GreyTintRow32", Tesk::SurfaceTintKernels::GreyTintRow32FormLevel},
    {"BlendOver, BlendOverRows and BlendOverRuns", Tesk::BlitKernels::BlendOverFormLevel},
    {"BlendOverGrey", Tesk::BlitKernels::BlendOverGreyFormLevel},
    {"the stretch rows", Tesk::StretchRowsAvx2::FormLevel},
    {"the audio mix", Platform::AudioMixFormLevel},
    {"XmlRunEnds", Tesk::XmlRunEndsFormLevel},
    {"DropCrOfCrLf", Tesk::DropCrOfCrLfFormLevel},
};

} // namespace

TEST(SimdFormLevelsTest, EveryDispatcherTakesAFormOfTheActiveLevelOrBelow)
{
    TeskTest::OnEverySimdLevel([] {
        const SimdLevel active = Platform::ActiveSimdLevel();
        for (const Dispatcher& dispatcher : kDispatchers)
        {
            const SimdLevel form = dispatcher.formLevel();
            EXPECT_LE(static_cast<int>(form), static_cast<int>(active))
                << dispatcher.name << " takes the " << Platform::SimdLevelName(form) << " form";
        }
    });
}
