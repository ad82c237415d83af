/*
 * Builds the 32-entry routine array for 0x555 destinations from SWTriDest555.
 */
#include "SWTriSpanGroup.h"

namespace Tesk
{

const SWTriSpanGroup kSWTriSpans555 = SWTriMakeSpanGroup<SWTriDest555>(std::make_index_sequence<32>{});

} // namespace Tesk
