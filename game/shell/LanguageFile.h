#pragma once

#include <cstddef>

namespace Tesk
{

// The longest language string kept; the rest of a longer one is cut when the file loads.
constexpr std::size_t kMaxLanguageStringLength = 4096;

class TeskAppBase;

// Stores the entries of a language file ("variables" element: one element per entry, its tag the
// type, "name" the id and "val" the value) in the application's string table and properties.
// False when the text is not well-formed XML (nothing stored then). A number that does not parse
// stores nothing, nor does an entry without a name.
bool ParseLanguageFile(const char* text, std::size_t size, TeskAppBase* app);

} // namespace Tesk
