// Font descriptor files: the command reader, defines, every typed argument reader and the font
// commands.
#include "DescParser.h"
#include "FontData.h"
#include "FuzzInputFile.h"
#include "ImageFont.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Tries every reader on each argument whatever its type, so mismatched kinds are exercised too.
class ReadEveryArgument : public Tesk::DescParser
{
public:
    bool HandleCommand(Tesk::ListDataElement& command) override
    {
        auto& args = command.mElementVector;
        // A command of three elements defines its second as a copy of its third. The mIsList test
        // must come first, as the cast holds only for a single element.
        if (args.size() == 3 && !args[1]->mIsList)
            SetDefine(static_cast<Tesk::SingleDataElement*>(args[1])->mString, args[2]->Duplicate());
        for (std::size_t i = 1; i < args.size(); ++i)
        {
            // Declared inside the loop so that each argument starts with empty results.
            std::string text;
            int value = 0;
            Tesk::ListDataElement list;
            std::vector<std::string> strings;
            std::vector<int> ints;
            std::vector<double> reals;
            // Results are dropped, since a reader may refuse an argument.
            DataToString(args[i], &text);
            DataToInt(args[i], &value);
            DataToList(args[i], &list);
            DataToStringVector(args[i], &strings);
            DataToIntVector(args[i], &ints);
            DataToDoubleVector(args[i], &reals);
            DataElementToString(*args[i]);
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile(".txt", data, size);
    ReadEveryArgument parser;
    parser.LoadDescriptor(path);
    // A second parser, so the first one's defines do not carry over; the separators must be set
    // before the load.
    ReadEveryArgument indented;
    indented.mCmdSep = Tesk::DescParser::CMDSEP_NO_INDENT | Tesk::DescParser::CMDSEP_SEMICOLON;
    indented.LoadDescriptor(path);
    // The font commands themselves, and a font built on whatever they left.
    Tesk::ImageFont font(static_cast<Tesk::TeskAppBase*>(nullptr), path);
    // The space ends the hex escape, leaving one byte above the ASCII range.
    font.GetStringWidth("AVa\xE9 text");
    return 0;
}
