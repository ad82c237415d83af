/*
 * Builds the 32-entry routine array for 0x565 destinations from SWTriDest565.
 */
#include "SWTriSpanGroup.h"

namespace Tesk
{

const SWTriSpanGroup kSWTriSpans565 = SWTriMakeSpanGroup<SWTriDest565>(std::make_index_sequence<32>{});

} // namespace Tesk
