#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Tesk
{

// Script files are far below this; a longer file is refused.
constexpr std::size_t kMaxScriptFileBytes = 16u << 20;

enum class ScriptFileRead
{
    Read,
    Missing,
    TooLong
};

// The whole file through the pak layer.
ScriptFileRead ReadScriptFile(const std::string& path, std::string& text);
// The document of the text; false when it is not well-formed or nests too deeply, with the reason
// in refusal when given.
bool ParseScriptDocument(const std::string& text, TiXmlDocument& document, std::string* refusal = nullptr);
// Both: Data/Scripts/<name>.xml as a document. False when the file is missing, or is there and
// refused, which sets refusal (when given) to the reason.
bool LoadScriptDocument(const std::string& name, TiXmlDocument& document, std::string* refusal = nullptr);

} // namespace Tesk
