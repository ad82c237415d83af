// The nesting walk in front of TinyXML against TinyXML itself: on any text the walk must reach
// exactly the depth of the tree TinyXML builds, or more when it cannot know the encoding TinyXML
// settles on or when TinyXML stops at an error the walk does not look for (a repeated attribute):
// TinyXML keeps only what it built before the error. Deep texts are not handed to TinyXML.
#include "XmlDepth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kLimit = 200;

int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child) + (child->ToElement() != nullptr ? 1 : 0));
    return deepest;
}

void Check(const std::string& text, TiXmlEncoding encoding)
{
    const int walked = Tesk::TinyXmlDepth(text.data(), text.size(), encoding, kLimit);
    if (walked > kLimit)
        return;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, encoding);
    const int built = TreeDepth(&document);
    const bool mayCountMore = encoding == TIXML_ENCODING_UNKNOWN || document.Error();
    if (mayCountMore ? walked < built : walked != built)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(text, TIXML_ENCODING_LEGACY);
    Check(text, TIXML_ENCODING_UNKNOWN);
    return 0;
}
