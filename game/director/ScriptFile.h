#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Tesk
{

// Script files are far below this; a longer file is refused.
constexpr std::size_t kMaxScriptFileBytes = 16u << 20;

// The whole file through the pak layer; false when it cannot be opened or is too long.
bool ReadScriptFile(const std::string& path, std::string& text);
// The document of the text; false when it is not well-formed or nests too deeply.
bool ParseScriptDocument(const std::string& text, TiXmlDocument& document);
// Both: Data/Scripts/<name>.xml as a document.
bool LoadScriptDocument(const std::string& name, TiXmlDocument& document);

} // namespace Tesk
