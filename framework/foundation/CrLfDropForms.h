#pragma once
// The forms by level DropCrOfCrLf takes from, kept out of CrLfDrop.h, which the text readers
// include.

#include "CrLfDrop.h"
#include "SimdForms.h"

namespace Tesk
{

Platform::SimdForms<CrLfDropForm> DropCrOfCrLfForms();

} // namespace Tesk
