#pragma once

#include <cstddef>
#include <string>

namespace Tesk
{

// The address of a link file such as "more.url": the value of its first "URL=" line when it is
// an http or https address without spaces or control characters; empty otherwise. Nothing else of
// the file is used.
std::string ReadLinkAddress(const char* data, std::size_t length);

} // namespace Tesk
