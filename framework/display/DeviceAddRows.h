#pragma once
// The additive rows of a 32-bit target, bytes added with saturation, in every form: the plain one
// pixel at a time, which the others match bit for bit, and four (SSE2) or eight (AVX2) pixels a
// step. The level alone picks the form.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk
{

// Adds n amounts to the pixels from p, every byte.
using DeviceAddRowForm = void (*)(std::uint32_t* p, const std::uint32_t* amounts, int n);

// n words from source with the bytes of `share` added and a full top byte, to p: an additive fill
// over pixels not yet written. p may be source.
using DeviceAddShareRowForm = void (*)(const std::uint32_t* source, std::uint32_t* p, int n,
                                       std::uint32_t share);

void DeviceAddRow(std::uint32_t* p, const std::uint32_t* amounts, int n);
void DeviceAddShareRow(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share);

// The forms by level each dispatcher takes from, the ones they take now, and the forms themselves;
// a form runs only at its level or above.
Platform::SimdForms<DeviceAddRowForm> DeviceAddRowForms();
Platform::SimdForms<DeviceAddShareRowForm> DeviceAddShareRowForms();
DeviceAddRowForm ActiveDeviceAddRow();
DeviceAddShareRowForm ActiveDeviceAddShareRow();
void DeviceAddRowPlain(std::uint32_t* p, const std::uint32_t* amounts, int n);
void DeviceAddRowSse2(std::uint32_t* p, const std::uint32_t* amounts, int n);
void DeviceAddRowAvx2(std::uint32_t* p, const std::uint32_t* amounts, int n);
void DeviceAddShareRowPlain(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share);
void DeviceAddShareRowSse2(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share);
void DeviceAddShareRowAvx2(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share);

} // namespace Tesk
