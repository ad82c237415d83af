/*
 * Builds the description of a bitmap font: layers with images, glyph rectangles, widths, offsets
 * and kerning, plus a character map. The data comes from a descriptor, where Load drives the
 * inherited parser and HandleCommand carries out each command, or from an image strip with a
 * widths file through LoadFromWidthsFile. Both refuse to run once mLoaded is set. Layer commands
 * find their layer by upper-case name in mFontLayerMap, which points into mFontLayerList, so a
 * layer must be created before it is used. Failures go through Error, whose false result ends the
 * load.
 */
#include "FontData.h"

#include "Graphics.h"
#include "MemoryImage.h"
#include "Paths.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdio>

namespace Tesk
{

namespace
{

const char kTypeError[] = "Invalid Paramater Type";
const char kSizeError[] = "List Size Mismatch";

// The cast is unchecked, so the caller must have ruled out a list.
const std::string& Text(DataElement* element)
{
    return static_cast<SingleDataElement*>(element)->mString;
}

// A raw integer argument: no define lookup, no unquoting.
bool RawInt(DataElement* element, int* out)
{
    *out = 0;
    return !element->mIsList && ParseInteger(Text(element), out);
}

// A command's spelling and its argument count without the command word. HandleCommand goes on with
// this spelling, so the names compared further down must match it exactly.
struct CommandInfo
{
    const char* name;
    int arguments;
};

constexpr CommandInfo kCommands[] = {
    {"Define", 2},
    {"CreateHorzSpanRectList", 3},
    {"SetDefaultPointSize", 1},
    {"SetCharMap", 2},
    {"CreateLayer", 1},
    {"CreateLayerFrom", 2},
    {"LayerRequireTags", 2},
    {"LayerExcludeTags", 2},
    {"LayerPointRange", 3},
    {"LayerSetPointSize", 2},
    {"LayerSetHeight", 2},
    {"LayerSetImage", 2},
    {"LayerSetDrawMode", 2},
    {"LayerSetColorMult", 2},
    {"LayerSetColorAdd", 2},
    {"LayerSetAscent", 2},
    {"LayerSetAscentPadding", 2},
    {"LayerSetLineSpacingOffset", 2},
    {"LayerSetOffset", 2},
    {"LayerSetCharWidths", 3},
    {"LayerSetSpacing", 2},
    {"LayerSetImageMap", 3},
    {"LayerSetCharOffsets", 3},
    {"LayerSetKerningPairs", 3},
    {"LayerSetBaseOrder", 2},
    {"LayerSetCharOrders", 3},
};

} // namespace

// Each character starts out mapped to itself, so SetCharMap and LoadFromWidthsFile need to record
// only the exceptions.
FontData::FontData()
{
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<unsigned char>(i);
}

FontData::~FontData() = default;

// The object deletes itself when the last reference goes, so it must live on the heap and the
// caller must not touch it afterwards.
void FontData::DeRef()
{
    if (--mRefCount <= 0)
        delete this;
}

// The result tells only whether a load was attempted; mLoaded tells whether the descriptor
// succeeded. The application and the error header are set first because Error uses them during
// parsing.
bool FontData::Load(TeskAppBase* app, const std::string& path)
{
    if (mLoaded)
        return false;
    mApp = app;
    mCurrentLine.clear();
    mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    mLoaded = LoadDescriptor(path);
    return true;
}

std::string FontData::ErrorText(const std::string& message) const
{
    std::string text = mFontErrorHeader + message;
    // LoadDescriptor clears mCurrentLine when it finishes, so a line is named only for errors
    // raised while a command is being handled.
    if (!mCurrentLine.empty())
        text += " on Line " + std::to_string(mCurrentLineNum) + ":\r\n\r\n" + mCurrentLine;
    return text;
}

bool FontData::Error(const std::string& message)
{
    // Without an application the message is dropped, but the caller still gets false.
    if (mApp != nullptr)
        mApp->PopupA(ErrorText(message));
    return false;
}

// Layer names match without regard to case. A list fails silently, while an unknown name reports
// its own error; in both cases out is left as it was.
bool FontData::GetLayer(DataElement* name, FontLayer** out)
{
    if (name->mIsList)
        return false;
    const auto found = mFontLayerMap.find(StringToUpper(Text(name)));
    if (found == mFontLayerMap.end())
        return Error("Undefined Layer");
    *out = found->second;
    return true;
}

// Takes either one integer, handed whole to Color, or a list of four fractions that are scaled by
// 255 and truncated: (1, 0.5, 0, 1) gives 255, 127, 0 and 255.
bool FontData::DataToColor(DataElement* value, Color* out)
{
    if (!value->mIsList)
    {
        int argb = 0;
        if (!ParseInteger(Text(value), &argb))
            return false;
        *out = Color(argb);
        return true;
    }
    std::vector<double> reals;
    if (!DataToDoubleVector(value, &reals) || reals.size() != 4)
        return false;
    *out = Color(static_cast<int>(reals[0] * 255), static_cast<int>(reals[1] * 255),
                 static_cast<int>(reals[2] * 255), static_cast<int>(reals[3] * 255));
    return true;
}

// Looks the command up without regard to case, checks its argument count and runs it; commands
// that match no branch here go on to HandleLayerCommand. The first Text call is valid because
// HandleLine has made sure that args[0] is a word.
bool FontData::HandleCommand(ListDataElement& command)
{
    auto& args = command.mElementVector;
    const std::string& word = Text(args[0]);
    const CommandInfo* info = nullptr;
    for (const CommandInfo& candidate : kCommands)
        if (StringToUpper(word) == StringToUpper(candidate.name))
        {
            info = &candidate;
            break;
        }
    if (info == nullptr)
        return Error("Unknown Command");
    // Define A 1 has three elements, and 3 - 1 matches its count of 2. The branches below index
    // args without further checks and depend on this one.
    if (static_cast<int>(args.size()) - 1 != info->arguments)
        return Error("Invalid Number of Parameters");
    const std::string name = info->name;

    if (name == "Define")
    {
        // A literal cannot serve as a name, because Dereference would never look it up.
        if (args[1]->mIsList || IsImmediate(Text(args[1])))
            return Error(kTypeError);
        const std::string key = StringToUpper(Text(args[1]));
        // The old value goes before the new one is resolved, so a define cannot build on itself:
        // Define A (A, 1) fails because A is no longer known.
        RemoveDefine(key);
        DataElement* value = nullptr;
        // A list is stored resolved, which lets DataToList copy it without another lookup. A
        // single word becomes a copy of the define it names, or else is stored as written, quotes
        // included.
        if (args[2]->mIsList)
        {
            auto* list = new ListDataElement;
            if (!Dereference(*static_cast<ListDataElement*>(args[2]), list))
            {
                delete list;
                return false;
            }
            value = list;
        }
        else if (DataElement* define = FindDefine(Text(args[2])))
            value = define->Duplicate();
        else
            value = args[2]->Duplicate();
        return SetDefine(key, value);
    }
    // Lays rectangles side by side from left to right. A start of (0, 0, 0, 20) with widths (5, 7)
    // stores ((0, 0, 5, 20), (5, 0, 7, 20)); each width takes the place of the third start number.
    if (name == "CreateHorzSpanRectList")
    {
        std::vector<int> start, widths;
        if (args[1]->mIsList || !DataToIntVector(args[2], &start) || start.size() != 4 ||
            !DataToIntVector(args[3], &widths))
            return Error(kTypeError);
        auto* list = new ListDataElement;
        long long x = start[0];
        for (int width : widths)
        {
            auto* rect = new ListDataElement;
            // The numbers are stored as text, like parsed words, so that DataToIntVector can read
            // them back.
            for (long long v : {x, static_cast<long long>(start[1]), static_cast<long long>(width),
                                static_cast<long long>(start[3])})
                rect->mElementVector.push_back(new SingleDataElement(std::to_string(static_cast<int>(v))));
            list->mElementVector.push_back(rect);
            x += width;
        }
        return SetDefine(Text(args[1]), list);
    }
    if (name == "SetDefaultPointSize")
    {
        if (!RawInt(args[1], &mDefaultPointSize))
            return Error(kTypeError);
        return true;
    }
    if (name == "SetCharMap")
    {
        std::vector<std::string> from, to;
        if (!DataToStringVector(args[1], &from) || !DataToStringVector(args[2], &to))
            return Error(kTypeError);
        if (from.size() != to.size())
            return Error(kSizeError);
        bool typeError = false;
        for (std::size_t i = 0; i < from.size(); ++i)
        {
            // A pair that is not two single characters is passed over and the others still apply;
            // the error is reported once, after the loop.
            if (from[i].size() != 1 || to[i].size() != 1)
            {
                typeError = true;
                continue;
            }
            // Where char is signed, the cast keeps the index from going negative for characters
            // above 127.
            mCharMap[static_cast<unsigned char>(from[i][0])] = static_cast<unsigned char>(to[i][0]);
        }
        return typeError ? Error(kTypeError) : true;
    }
    if (name == "CreateLayer" || name == "CreateLayerFrom")
    {
        if (args[1]->mIsList)
            return Error(kTypeError);
        FontLayer* source = nullptr;
        // CreateLayerFrom starts from the source as it stands at this point in the descriptor, so
        // the order of commands matters.
        if (name == "CreateLayerFrom" && !GetLayer(args[2], &source))
            return Error(kTypeError);
        mFontLayerList.push_back(source != nullptr ? *source : FontLayer());
        // The map keeps this address, so mFontLayerList must be a container that does not move its
        // elements when it grows.
        FontLayer* layer = &mFontLayerList.back();
        layer->mFontData = this;
        const std::string key = StringToUpper(Text(args[1]));
        if (!mFontLayerMap.emplace(key, layer).second)
            Error("Layer Already Exists");
        return true;
    }
    return HandleLayerCommand(name, command);
}

// args[1] names the layer in each of these commands. Commands with a shape of their own return
// early, and what is left at the end pairs characters with integers.
bool FontData::HandleLayerCommand(const std::string& name, ListDataElement& command)
{
    auto& args = command.mElementVector;
    FontLayer* layer = nullptr;
    if (!GetLayer(args[1], &layer))
        return Error(kTypeError);

    struct IntField
    {
        const char* name;
        int FontLayer::*field;
    };
    // Pointers to members let the commands that set one integer share a loop. A new command of
    // this kind needs an entry here and one in kCommands.
    static const IntField kIntFields[] = {
        {"LayerSetPointSize", &FontLayer::mPointSize},
        {"LayerSetHeight", &FontLayer::mHeight},
        {"LayerSetAscent", &FontLayer::mAscent},
        {"LayerSetAscentPadding", &FontLayer::mAscentPadding},
        {"LayerSetLineSpacingOffset", &FontLayer::mLineSpacingOffset},
        {"LayerSetSpacing", &FontLayer::mSpacing},
        {"LayerSetBaseOrder", &FontLayer::mBaseOrder},
    };
    // RawInt zeroes the field before it parses, so the old value is gone even when the command
    // fails.
    for (const IntField& field : kIntFields)
        if (name == field.name)
            return RawInt(args[2], &(layer->*field.field)) ? true : Error(kTypeError);

    if (name == "LayerRequireTags" || name == "LayerExcludeTags")
    {
        std::vector<std::string> tags;
        if (!DataToStringVector(args[2], &tags))
            return Error(kTypeError);
        // Tags are added to those already there, so repeating the command extends the set.
        auto& target = name == "LayerRequireTags" ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::string& tag : tags)
            target.push_back(StringToUpper(tag));
        return true;
    }
    if (name == "LayerPointRange")
    {
        // Both ends are parsed before either is stored, so a bad argument leaves the range alone.
        int low = 0, high = 0;
        if (!RawInt(args[2], &low) || !RawInt(args[3], &high))
            return Error(kTypeError);
        layer->mMinPointSize = low;
        layer->mMaxPointSize = high;
        return true;
    }
    if (name == "LayerSetImage")
        return SetLayerImage(layer, args[2]);
    if (name == "LayerSetDrawMode")
    {
        int mode = 0;
        // Of the DrawMode values only normal (0) and additive (1) pass; multiply is rejected.
        if (!RawInt(args[2], &mode) || (mode != 0 && mode != 1))
            return Error(kTypeError);
        layer->mDrawMode = mode;
        return true;
    }
    if (name == "LayerSetColorMult" || name == "LayerSetColorAdd")
        return DataToColor(args[2], name == "LayerSetColorMult" ? &layer->mColorMult : &layer->mColorAdd)
                   ? true
                   : Error(kTypeError);
    if (name == "LayerSetOffset")
    {
        std::vector<int> offset;
        if (!DataToIntVector(args[2], &offset) || offset.size() != 2)
            return Error(kTypeError);
        layer->mOffset = Point(offset[0], offset[1]);
        return true;
    }
    if (name == "LayerSetImageMap")
        return SetImageMap(layer, args[2], args[3]);

    // The remaining commands pair a list of characters with a list of values.
    std::vector<std::string> chars;
    if (!DataToStringVector(args[2], &chars))
        return Error(kTypeError);
    if (name == "LayerSetCharOffsets")
    {
        // Each offset is itself a list, as in ((0, 1), (2, 0)), so the outer list is read with
        // DataToList; DataToIntVector accepts only flat ones.
        ListDataElement offsets;
        if (!DataToList(args[3], &offsets))
            return Error(kTypeError);
        if (chars.size() != offsets.mElementVector.size())
            return Error(kSizeError);
        bool typeError = false;
        for (std::size_t i = 0; i < chars.size(); ++i)
        {
            std::vector<int> offset;
            if (chars[i].size() != 1 || !DataToIntVector(offsets.mElementVector[i], &offset) ||
                offset.size() != 2)
            {
                typeError = true;
                continue;
            }
            layer->mCharData[static_cast<unsigned char>(chars[i][0])].mOffset = Point(offset[0], offset[1]);
        }
        return typeError ? Error(kTypeError) : true;
    }
    std::vector<int> values;
    if (!DataToIntVector(args[3], &values))
        return Error(kTypeError);
    if (chars.size() != values.size())
        return Error(kSizeError);
    // Kerning takes two characters per entry, such as AV, and files the value under the first by
    // the second. Its values must lie in -128 to 127, because they are narrowed to signed char.
    // The last else below serves LayerSetCharOrders.
    const bool pairs = name == "LayerSetKerningPairs";
    bool typeError = false;
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        if (chars[i].size() != (pairs ? 2u : 1u))
        {
            typeError = true;
            continue;
        }
        CharData& data = layer->mCharData[static_cast<unsigned char>(chars[i][0])];
        if (pairs)
            data.mKerningOffsets[static_cast<unsigned char>(chars[i][1])] =
                static_cast<signed char>(values[i]);
        else if (name == "LayerSetCharWidths")
            data.mWidth = values[i];
        else
            data.mOrder = values[i];
    }
    // Valid entries have been stored by now, even when others were rejected.
    return typeError ? Error(kTypeError) : true;
}

bool FontData::SetLayerImage(FontLayer* layer, DataElement* file)
{
    std::string fileName;
    if (!DataToString(file, &fileName))
        return Error(kTypeError);
    if (mApp == nullptr)
        return Error("Failed to Load Image");
    // A relative name is resolved against the descriptor's directory, so mSourceFile must be set
    // before any command runs.
    const std::string path = ResolvePath(fileName, ExtractFileDir(mSourceFile, false));
    bool isNew = false;
    SharedImageRef image = mApp->GetSharedImage(path, "", &isNew);
    MemoryImage* memoryImage = image.GetMemoryImage();
    if (memoryImage == nullptr)
        return Error("Failed to Load Image");
    // A shared image may already be in use by others, so only the call that first loads it
    // converts it.
    if (isNew)
        memoryImage->ConvertToPalette();
    layer->mImage = image;
    return true;
}

// LayerSetImage must have run for the layer first, since the rectangles are checked against that
// image. A malformed entry is skipped and reported at the end, but a rectangle out of bounds stops
// the command at once, with earlier ones already stored.
bool FontData::SetImageMap(FontLayer* layer, DataElement* chars, DataElement* rects)
{
    std::vector<std::string> characters;
    ListDataElement rectList;
    if (!DataToStringVector(chars, &characters) || !DataToList(rects, &rectList))
        return Error(kTypeError);
    if (characters.size() != rectList.mElementVector.size())
        return Error(kSizeError);
    Image* image = layer->mImage;
    if (image == nullptr)
        return Error("Layer image not set");
    bool typeError = false;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        std::vector<int> r;
        if (characters[i].size() != 1 || !DataToIntVector(rectList.mElementVector[i], &r) || r.size() != 4)
        {
            typeError = true;
            continue;
        }
        // Widened to long long so that a large position plus size cannot overflow before it is
        // compared.
        if (r[0] < 0 || r[1] < 0 || static_cast<long long>(r[0]) + r[2] > image->GetWidth() ||
            static_cast<long long>(r[1]) + r[3] > image->GetHeight())
            return Error("Image rectangle out of bounds");
        layer->mCharData[static_cast<unsigned char>(characters[i][0])].mImageRect =
            Rect(r[0], r[1], r[2], r[3]);
    }
    // Offsets count towards the height: a rectangle 20 high moved down by 3 needs 23. The height
    // is fixed here, so LayerSetCharOffsets must come earlier to have an effect on it.
    int height = 0;
    for (const CharData& data : layer->mCharData)
        height = std::max(height, data.mImageRect.mHeight + data.mOffset.mY);
    layer->mDefaultHeight = height;
    return typeError ? Error(kTypeError) : true;
}

// Builds a single layer from a strip of glyphs set side by side. The file holds the space width
// and the ascent, then pairs of a character and its width. With A 5 B 7, A covers columns 0 to 4
// and B columns 5 to 11.
bool FontData::LoadFromWidthsFile(Image* image, const std::string& path)
{
    if (mLoaded || image == nullptr)
        return false;
    mFontLayerList.emplace_back();
    FontLayer* layer = &mFontLayerList.back();
    layer->mFontData = this;
    if (!mFontLayerMap.emplace("", layer).second)
        return false;
    layer->mImage = dynamic_cast<MemoryImage*>(image);
    layer->mDefaultHeight = image->GetHeight();
    // A fallback, replaced below when the file's two leading numbers can be read.
    layer->mAscent = image->GetHeight();

    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    mSourceFile = path;
    int spaceWidth = 0, ascent = 0;
    // The space has its width here because %1s skips white space and could never read a space as a
    // character.
    if (std::fscanf(file, "%d%d", &spaceWidth, &ascent) == 2)
    {
        layer->mCharData[static_cast<unsigned char>(' ')].mWidth = spaceWidth;
        layer->mAscent = ascent;
    }
    // Held as long long so that adding up the widths cannot overflow an int.
    long long x = 0;
    while (!std::feof(file))
    {
        char ch[2] = {};
        int width = 0;
        // White space after the last pair leaves feof false, so the loop must also end when no
        // further character can be read.
        if (std::fscanf(file, "%1s%d", ch, &width) < 1)
            break;
        // The file is outside data: a glyph of negative width, or one reaching past the strip, is
        // skipped. The later glyphs keep their places in file order.
        if (width < 0)
            continue;
        if (x + width <= image->GetWidth())
        {
            CharData& data = layer->mCharData[static_cast<unsigned char>(ch[0])];
            data.mImageRect = Rect(static_cast<int>(x), 0, width, image->GetHeight());
            data.mWidth = width;
        }
        x += width;
    }
    std::fclose(file);
    // Lets a strip with one case serve both: if A has no width but a has, A is mapped to a. The
    // next loop does the reverse. At most one of them applies to a given letter, so the two cases
    // are never swapped.
    for (char upper = 'A'; upper <= 'Z'; ++upper)
    {
        const unsigned char lower = static_cast<unsigned char>(upper - 'A' + 'a');
        if (layer->mCharData[static_cast<unsigned char>(upper)].mWidth == 0 &&
            layer->mCharData[lower].mWidth != 0)
            mCharMap[static_cast<unsigned char>(upper)] = lower;
    }
    for (char lower = 'a'; lower <= 'z'; ++lower)
    {
        const unsigned char upper = static_cast<unsigned char>(lower - 'a' + 'A');
        if (layer->mCharData[static_cast<unsigned char>(lower)].mWidth == 0 &&
            layer->mCharData[upper].mWidth != 0)
            mCharMap[static_cast<unsigned char>(lower)] = upper;
    }
    mLoaded = true;
    return true;
}

} // namespace Tesk
