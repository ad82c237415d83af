#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace Tesk
{

// TinyXML descends twice on the stack for every element it opens; no file of the game nests
// deeper than a few levels, so a text that would take it past this is refused.
constexpr int kMaxXmlDepth = 256;

// The deepest element nesting TinyXML reaches while it parses text (size bytes, then the string's
// terminator) with the encoding given, found by reading the text as TinyXML does, without
// recursion; a value above limit as soon as the walk passes limit, and also when TinyXML would
// step past the terminator.
int TinyXmlDepth(const char* text, std::size_t size, TiXmlEncoding encoding, int limit);

// Parses text into document unless it nests deeper than kMaxXmlDepth; false when it does or when
// TinyXML finds an error.
bool ParseBoundedXml(const std::string& text, TiXmlDocument& document, TiXmlEncoding encoding);

} // namespace Tesk
