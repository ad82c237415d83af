#pragma once
// The forms by level XmlRunEnds takes from, kept out of XmlScan.h, which the reader's users include.

#include "SimdForms.h"
#include "XmlScan.h"

namespace Tesk
{

Platform::SimdForms<XmlRunEndsForm> XmlRunEndsForms();

} // namespace Tesk
