#include "FuzzInputFile.h"
#include "XMLParser.h"

// The first byte picks the source: a narrow string, or a file read with the encoding found by its
// mark or forced (0 to 4).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 7;
    Tesk::XMLParser parser;
    parser.mReturnComments = (data[0] & 0x80) != 0;
    if (mode == 0)
    {
        parser.SetSource(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    }
    else
    {
        if (mode > 1)
            parser.SetEncoding(mode - 2);
        if (!parser.OpenFile(WriteFuzzInputFile(".xml", data + 1, size - 1)))
            return 0;
    }
    Tesk::XMLToken token;
    while (parser.NextToken(&token))
    {
    }
    return 0;
}
