/*
 * Builds the 32-entry routine array for 0x888 destinations from SWTriDest888.
 */
#include "SWTriSpanGroup.h"

namespace Tesk
{

const SWTriSpanGroup kSWTriSpans888 = SWTriMakeSpanGroup<SWTriDest888>(std::make_index_sequence<32>{});

} // namespace Tesk
