#pragma once
// Text and number helpers. 8-bit text is std::string (Windows-1252); wide text is std::wstring with
// values in the 16-bit range. Nothing here throws; bad input gives false, 0 or an empty string.

#include <cstdarg>
#include <map>
#include <string>

namespace Tesk
{

// printf-style formatting. A formatter error gives the empty text; a text longer than 1310720
// characters is cut there.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments);
std::wstring FormatString(const wchar_t* format, ...);
std::wstring FormatStringV(const wchar_t* format, va_list arguments);
// Digits grouped by ","; a negative value gives the empty string.
std::string FormatThousands(int value);

// Byte-for-byte widening, no code page.
std::wstring WidenString(const std::string& text);
std::wstring ToWideString(const std::string& text);
// Characters up to 0xFF become that byte; a text holding any higher character gives "".
std::string NarrowString(const std::wstring& text);
std::string FromWideString(const std::wstring& text);
std::string ToStdString(const std::string& text);
std::string FromStdString(const std::string& text);

std::string StringToUpper(const std::string& text);
std::wstring StringToUpper(const std::wstring& text);
std::string StringToLower(const std::string& text);
std::wstring StringToLower(const std::wstring& text);
std::string UpperCase(const std::string& text);
std::wstring UpperCase(const std::wstring& text);
std::string LowerCase(const std::string& text);
std::wstring LowerCase(const std::wstring& text);
std::string TrimString(const std::string& text);
std::wstring TrimString(const std::wstring& text);

// Index of the first occurrence of pattern in text ignoring case, or -1.
int FindNoCase(const char* text, const char* pattern);
// Whether the first `count` characters of prefix (all of it when shorter) begin text, ignoring case.
bool StartsWithNoCase(const char* text, const char* prefix, int count);
// Case-insensitive ordering for maps.
bool StringLessNoCase(const std::string& a, const std::string& b);

// Decodes one UTF-8 character at *cursor from at most bytesLeft bytes: the bytes used, or 0 for an
// invalid, over-long, cut or excluded sequence (cursor and out then untouched). A character above
// U+FFFF gives U+FFFD.
int DecodeUtf8Char(const char** cursor, int bytesLeft, wchar_t* out);
std::string UrlEncode(const std::string& text);
std::string DecodeXmlEntities(const std::string& text);
std::wstring DecodeXmlEntities(const std::wstring& text);
std::string EncodeXmlEntities(const std::string& text);
std::wstring EncodeXmlEntities(const std::wstring& text);
// Replaces each %name% by its value (or nothing), rescanning from the start after each; stops after
// 1000 substitutions and returns the text as it stands.
std::string SubstituteVariables(const std::string& text, const std::map<std::string, std::string>& variables);

bool ParseInteger(const std::string& text, int* out);
bool ParseInteger(const std::wstring& text, int* out);
bool ParseDouble(const std::string& text, double* out);
bool ParseDouble(const std::wstring& text, double* out);
bool ParseHex(int* out, const std::string& text);

} // namespace Tesk
