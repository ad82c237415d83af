#pragma once
// Windows-1252, the code page of the system's 8-bit text, against Unicode and UTF-8.

#include <cstdint>
#include <string>

namespace Platform
{

uint32_t Cp1252ToUnicode(unsigned char ch);
// The Windows-1252 byte of a code point; -1 when the code page has none.
int UnicodeToCp1252(uint32_t codePoint);

// Appends a code point below 0x10000 as UTF-8.
void AppendUtf8(uint32_t codePoint, std::string& out);

std::string Cp1252ToUtf8(const std::string& text);
// Characters the code page lacks are dropped; bad UTF-8 sequences are skipped.
std::string Utf8ToCp1252(const std::string& text);

} // namespace Platform
