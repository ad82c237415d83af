#pragma once

#include <cstddef>
#include <string>

namespace Tesk
{

// An upper bound of the element nesting of an XML text, as the tags open and close: every '<'
// that opens a tag counts; comments, declarations and text holding '<' only raise the count.
// False when it passes limit (the XML reader descends once a level, so such a text is refused).
bool XmlNestingWithin(const char* text, std::size_t size, int limit);

// The whole file (from the archive or the disk) into text; false when it cannot be opened or is
// longer than maxBytes.
bool ReadPakText(const std::string& path, int maxBytes, std::string& text);

} // namespace Tesk
