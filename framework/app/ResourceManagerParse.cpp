// Reading resource manifests: the document, its groups and the attributes of each resource.
#include "ResourceManager.h"

#include "Paths.h"
#include "TeskAppBase.h"
#include "XMLParser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Tesk
{

namespace
{

// Cels per side are bounded so that an animation's frame tables stay a sane size.
constexpr int kMaxCelsPerSide = 65536;

bool Has(const XMLToken& token, const char* name)
{
    return token.mAttributes.count(name) != 0;
}

// The result points into the token's own map, so it must not be used after the token has been
// filled with the next element.
const std::string* Attribute(const XMLToken& token, const char* name)
{
    const auto it = token.mAttributes.find(name);
    return it != token.mAttributes.end() ? &it->second : nullptr;
}

// atoi at text: leading blanks, a sign and digits; 0 when there are none, limited to the int range.
int ToInt(const char* text)
{
    // Where long has 64 bits, "3000000000" parses in full and the clamp brings it down to
    // 2147483647; a plain cast would change its value.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The fallback applies only when the attribute is missing. One that is present but not a number,
// such as "abc", gives 0.
int IntAttribute(const XMLToken& token, const char* name, int fallback)
{
    const std::string* value = Attribute(token, name);
    return value != nullptr ? ToInt(value->c_str()) : fallback;
}

// Integers at the start of the text and after every comma: "50,,70" gives 50, 0, 70.
std::vector<int> IntList(const std::string& text)
{
    std::vector<int> list;
    std::size_t start = 0;
    for (;;)
    {
        // Parsing stops by itself at the comma. Empty text gives a single 0, and "5," gives 5 and
        // 0, because the position after the last comma is the terminator.
        list.push_back(ToInt(text.c_str() + start));
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            return list;
        start = comma + 1;
    }
}

int CelCount(int count)
{
    // Fewer than one cel would divide by zero when the cels are measured.
    return std::clamp(count, 1, kMaxCelsPerSide);
}

// Matches without regard to case, so "Loop" gives AnimType_Loop. For an unknown name the output is
// left unchanged.
bool ReadAnimation(const std::string& name, int* type)
{
    static const struct
    {
        const char* name;
        int type;
    } kTypes[] = {{"none", AnimType_None},
                  {"once", AnimType_Once},
                  {"loop", AnimType_Loop},
                  {"pingpong", AnimType_PingPong}};
    for (const auto& entry : kTypes)
    {
        if (StringToLower(name) == entry.name)
        {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

} // namespace

// Skips ahead to the first start tag, which must be ResourceManifest, and hands the rest to
// DoParseResources. The parser exists only during this call, and the section and resource methods
// all read from it through mXMLParser.
bool ResourceManager::ParseResourcesFile(const std::string& path)
{
    mXMLParser = new XMLParser;
    if (!mXMLParser->OpenFile(path))
        Fail("Resource file not found: " + path);

    bool hasRoot = false;
    XMLToken token;
    while (!mXMLParser->HasError())
    {
        if (!mXMLParser->NextToken(&token))
        {
            if (mXMLParser->HasError())
                Fail(mXMLParser->GetErrorText());
            break;
        }
        // The first start tag settles the matter, whatever its name; tokens before it are passed
        // over.
        if (token.mKind == XMLTokenKind_Start)
        {
            hasRoot = token.mValue == "ResourceManifest";
            break;
        }
    }
    if (hasRoot)
        DoParseResources();
    else
        Fail("Expecting ResourceManifest tag");

    // DoParseResources and ParseResources simply return when the parser yields no more tokens, so
    // an error in the document's syntax is reported here.
    if (mXMLParser->HasError())
        Fail(mXMLParser->GetErrorText());
    delete mXMLParser;
    mXMLParser = nullptr;
    // Lists grown by doubling would hold up to twice their records for as long as they live.
    for (auto& [group, list] : mResGroupMap)
        list.shrink_to_fit();
    return !mHasFailed;
}

// Reads a manifest whose ids may already exist: RegisterRecord then updates the known record where
// it would otherwise fail. The previous setting is put back whether or not parsing succeeded.
bool ResourceManager::ReparseResourcesFile(const std::string& path)
{
    const bool allowed = mAllowAlreadyDefinedResources;
    mAllowAlreadyDefinedResources = true;
    const bool result = ParseResourcesFile(path);
    mAllowAlreadyDefinedResources = allowed;
    return result;
}

// Handles the sections below the root until the tokens run out or something fails. End tags, such
// as the root's own, are ignored at this level.
void ResourceManager::DoParseResources()
{
    if (mXMLParser->HasError())
        return;
    for (;;)
    {
        XMLToken token;
        if (!mXMLParser->NextToken(&token))
            return;
        if (token.mKind == XMLTokenKind_Start)
        {
            if (token.mValue != "Resources")
            {
                Fail("Invalid Section '" + token.mValue + "'");
                return;
            }
            const std::string* id = Attribute(token, "id");
            mCurResGroup = id != nullptr ? *id : std::string();
            // Two sections with the same id share one list, so the second adds its records to
            // those of the first. ParseCommonResource appends through this pointer.
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            if (mCurResGroup.empty())
            {
                Fail("No id specified.");
                return;
            }
            if (!ParseResources())
                return;
        }
        else if (token.mKind == XMLTokenKind_Text)
        {
            Fail("Element Not Expected '" + token.mValue + "'");
            return;
        }
    }
}

// Reads one section up to its end tag. It returns false both on a reported failure and when the
// tokens run out, and the caller stops in either case.
bool ResourceManager::ParseResources()
{
    for (;;)
    {
        XMLToken token;
        if (!mXMLParser->NextToken(&token))
            return false;
        if (token.mKind == XMLTokenKind_Start)
        {
            bool parsed;
            if (token.mValue == "Image")
                parsed = ParseImageResource(&token);
            else if (token.mValue == "Sound")
                parsed = ParseSoundResource(&token);
            else if (token.mValue == "Font")
                parsed = ParseFontResource(&token);
            else if (token.mValue == "SetDefaults")
                parsed = ParseSetDefaults(&token);
            else
                return Fail("Invalid Section '" + token.mValue + "'");
            if (!parsed)
                return false;
            // Resource elements must be empty, so the next token has to be their end tag.
            // Consuming it here means that an end tag seen by the loop belongs to the section. The
            // call also overwrites the token's attributes, which is why records keep arena copies.
            if (!mXMLParser->NextToken(&token) || token.mKind != XMLTokenKind_End)
                return Fail("Unexpected element found.");
        }
        else if (token.mKind == XMLTokenKind_Text)
        {
            return Fail("Element Not Expected '" + token.mValue + "'");
        }
        else if (token.mKind == XMLTokenKind_End)
        {
            return true;
        }
    }
}

// The defaults are members that apply to the elements that follow, also in later sections, until
// another SetDefaults changes them. An attribute that is absent leaves its default as it was.
bool ResourceManager::ParseSetDefaults(XMLToken* token)
{
    // Stored with a closing slash because the default is later joined directly in front of a
    // written path.
    if (const std::string* path = Attribute(*token, "path"))
        mDefaultPath = StripTrailingSlash(*path) + "/";
    if (const std::string* prefix = Attribute(*token, "idprefix"))
        mDefaultIdPrefix = StripTrailingSlash(*prefix);
    return true;
}

// Fills in what all resource kinds share and enters the record in its map and group list. With the
// prefix "IMG_" the id "LOGO" becomes "IMG_LOGO"; without an id the name is taken from the path.
bool ResourceManager::ParseCommonResource(XMLToken* token, BaseRes* res, ResMap& map)
{
    // Cleared first so that RegisterRecord can tell a duplicate id from any other failure of this
    // call.
    mHadAlreadyDefinedError = false;
    const std::string* path = Attribute(*token, "path");
    if (path == nullptr || path->empty())
        return Fail("No path specified.");

    res->mXMLAttributes = mArena.AddAttributes(token->mAttributes);
    res->mFromProgram = false;
    const ResourceText written = res->mXMLAttributes.at("path");
    // A leading "!" marks a special source such as "!sys:" or "!ref:", not a file, so the default
    // path must not be put in front of it.
    if (written.c_str()[0] == '!')
    {
        res->mPath = written;
        res->mFromProgram = written == "!program";
    }
    else
    {
        res->mPath = mArena.Join(mDefaultPath, written);
    }

    // Comes after the path is settled, since the fallback id is derived from it.
    const auto id = res->mXMLAttributes.find("id");
    res->mId = id != res->mXMLAttributes.end()
                   ? mArena.Join(mDefaultIdPrefix, id->second)
                   : mArena.Add(mDefaultIdPrefix + ExtractFileName(res->mPath.str(), true));
    // Interned because every record of a group carries the same name, which then takes space only
    // once.
    res->mResGroup = mArena.Intern(mCurResGroup);

    // Only a record that got into the map joins the group list, so a rejected duplicate can be
    // destroyed without leaving a pointer behind.
    if (map.Insert(res))
    {
        mCurResGroupList->push_back(res);
        return true;
    }
    mHadAlreadyDefinedError = true;
    return Fail("Resource already defined.");
}

// Takes over the new record: it is either registered and returned, or destroyed. For a permitted
// duplicate the existing record receives the new path and attributes and is returned in its place,
// so callers must go on with the result and not with the record they passed in.
ResourceManager::BaseRes* ResourceManager::RegisterRecord(XMLToken* token, BaseRes* res, ResMap& map)
{
    if (ParseCommonResource(token, res, map))
        return res;
    if (!mHadAlreadyDefinedError || !mAllowAlreadyDefinedResources)
    {
        DestroyRecord(res);
        return nullptr;
    }
    // The duplicate was already recorded as a failure. It is allowed here, so the error is
    // withdrawn, or ParseResourcesFile would return false.
    mError.clear();
    mHasFailed = false;
    // The lookup uses the id of the new record, so it has to happen before that record is
    // destroyed.
    BaseRes* existing = map.Find(res->mId);
    existing->mPath = res->mPath;
    existing->mXMLAttributes = res->mXMLAttributes;
    DestroyRecord(res);
    return existing;
}

bool ResourceManager::ParseImageResource(XMLToken* token)
{
    auto* res = static_cast<ImageRes*>(RegisterRecord(token, NewRecord<ImageRes>(), mImageMap));
    return res != nullptr && ReadImageAttributes(res, *token);
}

bool ResourceManager::ParseSoundResource(XMLToken* token)
{
    auto* res = static_cast<SoundRes*>(RegisterRecord(token, NewRecord<SoundRes>(), mSoundMap));
    if (res == nullptr)
        return false;
    // Text that does not start with a number leaves the volume alone, as does a missing attribute;
    // on a redefinition the earlier value therefore stays.
    if (const std::string* volume = Attribute(*token, "volume"))
    {
        char* end = nullptr;
        const double value = std::strtod(volume->c_str(), &end);
        if (end != volume->c_str())
            res->mVolume = value;
    }
    if (const std::string* pan = Attribute(*token, "pan"))
    {
        char* end = nullptr;
        const long value = std::strtol(pan->c_str(), &end, 10);
        if (end != pan->c_str())
            res->mPanning = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    }
    return true;
}

bool ResourceManager::ParseFontResource(XMLToken* token)
{
    auto* res = static_cast<FontRes*>(RegisterRecord(token, NewRecord<FontRes>(), mFontMap));
    return res != nullptr && ReadFontAttributes(res, *token);
}

// Keeps the extra settings only when one of them differs from its default, so a plain image record
// carries no Extra. A field added to Extra must also be tested here, or a record that sets nothing
// else would lose it.
void ResourceManager::StoreExtra(ImageRes* res, ImageRes::Extra&& extra)
{
    const bool plain = extra.mAlphaImage.empty() && extra.mAlphaGridImage.empty() && extra.mVariant.empty() &&
                       extra.mRows == 1 && extra.mCols == 1 && extra.mAlphaColor == 0xFFFFFF &&
                       extra.mAnimInfo.mType == AnimType_None;
    if (plain)
        res->mExtra.reset();
    else if (res->mExtra != nullptr)
        *res->mExtra = std::move(extra);
    else
        res->mExtra = std::make_unique<ImageRes::Extra>(std::move(extra));
}

// Turns the attributes into flags and extra settings. Flags count by presence alone, so
// nobits="false" still sets the flag.
bool ResourceManager::ReadImageAttributes(ImageRes* res, const XMLToken& token)
{
    const XMLToken& t = token;
    res->mPalletize = !Has(t, "nopal");
    res->mA4R4G4B4 = Has(t, "a4r4g4b4");
    res->mA8R8G8B8 = Has(t, "a8r8g8b8");
    res->mDDSurface = Has(t, "ddsurface");
    const bool is3D = mApp != nullptr && mApp->Is3D();
    // nobits3d and nobits2d each apply in one mode only; without an app the 2D rule is used.
    res->mNoBits = Has(t, "nobits") || (is3D && Has(t, "nobits3d")) || (!is3D && Has(t, "nobits2d"));
    res->mMinSubdivide = Has(t, "minsubdivide");
    const ResourceAttributes& read = res->mXMLAttributes;
    // Works on a copy of the current settings, so a redefinition keeps the masks, colour and
    // variant it does not mention. Rows and columns, by contrast, go back to 1 when absent.
    ImageRes::Extra extra = res->GetExtra();
    if (const auto alpha = read.find("alphaimage"); alpha != read.end())
        extra.mAlphaImage = mArena.Join(mDefaultPath, alpha->second);
    if (const std::string* color = Attribute(t, "alphacolor"))
    {
        char* end = nullptr;
        // The colour is hexadecimal, with or without 0x: "FF00FF" gives 0xFF00FF. Text without a
        // hex digit at its start keeps the earlier colour.
        const unsigned long value = std::strtoul(color->c_str(), &end, 16);
        if (end != color->c_str())
            extra.mAlphaColor = static_cast<std::uint32_t>(value);
    }
    if (const auto variant = read.find("variant"); variant != read.end())
        extra.mVariant = variant->second;
    if (const auto grid = read.find("alphagrid"); grid != read.end())
        extra.mAlphaGridImage = mArena.Join(mDefaultPath, grid->second);
    extra.mRows = CelCount(IntAttribute(t, "rows", 1));
    extra.mCols = CelCount(IntAttribute(t, "cols", 1));

    int type = AnimType_None;
    const std::string* anim = Attribute(t, "anim");
    const bool validAnim = anim == nullptr || ReadAnimation(*anim, &type);
    if (validAnim)
    {
        // Starting from a fresh object keeps delays and frame maps of an earlier definition from
        // mixing with the new ones.
        extra.mAnimInfo = AnimationInfo();
        extra.mAnimInfo.mType = type;
    }
    if (validAnim && type != AnimType_None)
    {
        extra.mAnimInfo.mFrameDelay = IntAttribute(t, "framedelay", extra.mAnimInfo.mFrameDelay);
        if (const std::string* delays = Attribute(t, "perframedelay"))
            extra.mAnimInfo.mFrameDelays = IntList(*delays);
        if (const std::string* map = Attribute(t, "framemap"))
            extra.mAnimInfo.mFrameMap = IntList(*map);
        // Needs the final rows, columns, delays and frame map, so it comes after them. The count
        // passed is the longer side: 1 row by 8 columns gives 8.
        extra.mAnimInfo.Compute(std::max(extra.mRows, extra.mCols), IntAttribute(t, "begindelay", 0),
                                IntAttribute(t, "enddelay", 0));
    }
    // The settings are stored even if the animation name is invalid; the animation then stays as
    // it was before and the failure is reported afterwards.
    StoreExtra(res, std::move(extra));
    return validAnim || Fail("Invalid animation type.");
}

bool ResourceManager::ReadFontAttributes(FontRes* res, const XMLToken& token)
{
    const ResourceAttributes& read = res->mXMLAttributes;
    // Taken as written: unlike the path, it does not get the default path in front.
    if (const auto image = read.find("image"); image != read.end())
        res->mImagePath = image->second;
    if (const auto tags = read.find("tags"); tags != read.end())
        res->mTags = tags->second;
    constexpr std::string_view kSysPrefix = "!sys:";
    const std::string_view path = res->mPath;
    // Everything below concerns system fonts. A "!ref:" path passes through unchanged and is
    // resolved in DoLoadFont.
    if (path.substr(0, kSysPrefix.size()) != kSysPrefix)
        return true;
    res->mSysFont = true;
    // "!sys:Arial" becomes "Arial". The tail has to be added as a new text because a ResourceText
    // needs its length stored just before its first character.
    res->mPath = mArena.Add(path.substr(kSysPrefix.size()));
    res->mBold = Has(token, "bold");
    res->mItalic = Has(token, "italic");
    res->mShadow = Has(token, "shadow");
    res->mUnderline = Has(token, "underline");
    res->mSize = IntAttribute(token, "size", 0);
    // A size that is missing or not a number arrives here as 0 and is refused too.
    if (res->mSize < 1)
        return Fail("SysFont needs point size");
    return true;
}

} // namespace Tesk
