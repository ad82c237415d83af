/*
 * Turns XML from a file or memory into one token per NextToken call. Characters come first from
 * mPendingChars, a stack of pushed-back ones, then from mMemory, then from the file through the
 * reader in mReadChar. TakeDirectRuns takes stretches of undecoded bytes at once and must leave
 * the token and its state as NextToken's own loop would. mSection keeps the path of open elements
 * between calls: a start lengthens it, an end must match its last name. A source is set before the
 * first NextToken, and SetEncoding goes before OpenFile to replace the detection.
 */
#include "XMLParser.h"

#include "PakFile.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace Tesk
{

namespace
{

constexpr std::size_t kReadBlockSize = 65536;
constexpr char16_t kReplacementChar = 0xFFFD;
// Bounds the map nodes kept for reuse, so an element with very many attributes does not leave them
// all held by the parser.
constexpr std::size_t kSpareAttributes = 64;

// Where a run of characters stored alike ends, by kind: text and names; unquoted attribute names
// and values, where '=' counts; quoted text (a newline is counted one at a time); comments.
constexpr XmlStops kPlainStops = {0x21, {'"', '<', '>', '>'}};
constexpr XmlStops kAttributeStops = {0x21, {'"', '<', '>', '='}};
constexpr XmlStops kQuotedStops = {0, {'"', '=', '\n', '\n'}};
// A '>' must stop the run so that NextToken can look for the closing dashes before it, and a
// newline so that it is counted. The repeats just fill the four places.
constexpr XmlStops kCommentStops = {0, {'>', '\n', '\n', '\n'}};

// The runs are found among the run ends, so each of their stops must be one.
constexpr bool StopsAreRunEnds(const XmlStops& stops)
{
    // Tried at compile time for all 256 byte values: RunLength would pass over a stop that
    // IsXmlRunEnd does not mark.
    for (unsigned byte = 0; byte < 256; ++byte)
    {
        if (IsXmlStop(static_cast<unsigned char>(byte), stops) &&
            !IsXmlRunEnd(static_cast<unsigned char>(byte)))
            return false;
    }
    return true;
}
static_assert(StopsAreRunEnds(kPlainStops) && StopsAreRunEnds(kAttributeStops) &&
              StopsAreRunEnds(kQuotedStops) && StopsAreRunEnds(kCommentStops));

// isspace of the C locale on the character's low eight bits.
inline bool IsSpaceLow8(char16_t ch)
{
    const unsigned low = ch & 0xFF;
    return low == ' ' || (low >= '\t' && low <= '\r');
}

// An element name of "!--" turns into a comment at the space after it.
inline bool OpensComment(const std::string& name)
{
    return name.size() == 3 && name[0] == '!' && name[1] == '-' && name[2] == '-';
}

// 0xFFFE becomes 0xFEFF; the cast drops the bits that the promoted shift moved above sixteen.
inline char16_t SwapBytes(char16_t unit)
{
    return static_cast<char16_t>((unit << 8) | (unit >> 8));
}

// The data is unsigned so that byte 0xE9 widens to 0xE9 and not to a negative value.
void AppendWidened(const unsigned char* data, std::size_t count, std::wstring* out)
{
    const std::size_t start = out->size();
    out->resize(start + count);
    for (std::size_t i = 0; i < count; ++i)
        (*out)[start + i] = static_cast<wchar_t>(data[i]);
}

} // namespace

// The UTF-8 reader stands until OpenFile detects an encoding or SetEncoding names one. Text in
// memory does not pass through it.
XMLParser::XMLParser() : mReadChar(&XMLParser::ReadCharUtf8) {}

XMLParser::~XMLParser()
{
    if (mFile != nullptr)
        PakFileClose(mFile);
}

// Brings the token's path in line with mSection. With "a" in the token and "a/b" here, "/b" is
// appended; the other way round the copy is cut to one character. Another token, or one whose path
// no longer has the noted size and last character, gets a full copy.
void XMLParser::SyncSection(XMLToken* token)
{
    std::string& section = token->mSection;
    // A reused token still holds the path of its last token, and the path moved by at most one
    // element since: only that element is added or cut, so deep nesting costs no copy per token.
    const bool unchanged = token == mSectionToken && section.size() == mSectionTokenSize &&
                           (section.empty() || section.back() == mSectionTokenBack);
    if (!unchanged)
        section = mSection;
    else if (section.size() > mSection.size())
        section.resize(mSection.size());
    else
        section.append(mSection, section.size(), std::string::npos);
    mSectionToken = token;
    mSectionTokenSize = section.size();
    mSectionTokenBack = section.empty() ? '\0' : section.back();
}

// Forgetting mSectionToken forces a full copy at the next sync, since the emptied path may be many
// elements away from the one a reused token holds.
void XMLParser::Reset()
{
    mSectionToken = nullptr;
    mSection.clear();
    mLineNumber = 1;
    mHasError = false;
    mErrorText.clear();
    mAtStart = true;
    mBigEndian = false;
}

void XMLParser::SetError(const std::string& text)
{
    mHasError = true;
    mErrorText = text;
}

bool XMLParser::OpenFile(const std::string& path)
{
    if (mFile != nullptr)
    {
        PakFileClose(mFile);
        mFile = nullptr;
    }
    mBufferPos = mBufferEnd = 0;
    mFile = PakFileOpen(path.c_str(), "r");
    if (mFile == nullptr)
    {
        mLineNumber = 0;
        SetError("Unable to open file " + path);
        return false;
    }
    // A forced encoding stays as it is. Otherwise up to three bytes are looked at: FF FE or FE FF
    // selects UTF-16, EF BB BF selects UTF-8, and no mark means one byte per character. A two-byte
    // file has room for the UTF-16 mark alone, and a shorter one is not looked at.
    if (!mEncodingForced)
    {
        PakFileSeek(mFile, 0, SEEK_END);
        const int size = PakFileTell(mFile);
        PakFileSeek(mFile, 0, SEEK_SET);
        int bytes[3] = {-1, -1, -1};
        const int peek = size >= 3 ? 3 : (size >= 2 ? 2 : 0);
        for (int i = 0; i < peek; ++i)
            bytes[i] = PakFileGetChar(mFile);
        // Last byte first, so that they are read again in file order. The mark is thus still in
        // the input, and the chosen reader drops it itself.
        for (int i = peek - 1; i >= 0; --i)
        {
            if (bytes[i] >= 0)
                PakFileUngetChar(bytes[i], mFile);
        }
        if (peek >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
            mReadChar = &XMLParser::ReadCharUtf16;
        else if (peek == 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            mReadChar = &XMLParser::ReadCharUtf8;
        else
            mReadChar = &XMLParser::ReadCharSingleByte;
    }
    mFileName = path;
    Reset();
    return true;
}

std::string XMLParser::GetPositionText() const
{
    std::string text;
    if (mLineNumber > 0)
        text += " on Line " + std::to_string(mLineNumber);
    if (!mFileName.empty())
        text += " in File '" + mFileName + "'";
    return text;
}

// Text in memory is taken as one character per byte, whatever encoding is set, and is read ahead
// of an open file.
void XMLParser::SetSource(const std::string& text)
{
    Reset();
    mPendingChars.clear();
    mMemory = text;
    mMemoryPos = 0;
    // The run-end marks are tied to addresses, and the new text may occupy the old one's storage,
    // where stale marks would end runs in the wrong places.
    mEndsSize = 0;
}

// Text that fits in bytes goes to SetSource and gains the run scanning. Other text is put whole on
// the pending stack and passes through NextToken's loop one character at a time. It is stored back
// to front because the stack is read from its end: "ab" is held as 'b', 'a'.
void XMLParser::SetWideSource(const std::wstring& text)
{
    const auto isByte = [](wchar_t ch) { return static_cast<std::uint32_t>(ch) <= 0xFF; };
    if (std::all_of(text.begin(), text.end(), isByte))
    {
        SetSource(std::string(text.begin(), text.end()));
        return;
    }
    Reset();
    mMemory.clear();
    mMemoryPos = 0;
    mPendingChars.resize(text.size());
    auto out = mPendingChars.begin();
    for (auto it = text.rbegin(); it != text.rend(); ++it, ++out)
    {
        const auto value = static_cast<std::uint32_t>(*it);
        *out = value > 0xFFFF ? kReplacementChar : static_cast<char16_t>(value);
    }
}

// Takes 0 to 4; another value changes nothing, so an earlier choice stays. The forced flag makes
// later OpenFile calls skip their detection.
void XMLParser::SetEncoding(int encoding)
{
    switch (encoding)
    {
    case 0:
        mReadChar = &XMLParser::ReadCharSingleByte;
        break;
    case 1:
        mReadChar = &XMLParser::ReadCharUtf8;
        break;
    case 2:
        mReadChar = &XMLParser::ReadCharUtf16;
        break;
    case 3:
        mReadChar = &XMLParser::ReadCharUtf16LE;
        break;
    case 4:
        mReadChar = &XMLParser::ReadCharUtf16BE;
        break;
    default:
        return;
    }
    mEncodingForced = true;
}

// Replaces the block with the next one from the file. False means no file, the end or a failed
// read, and leaves the positions alone. The storage is allocated at the first read of a file, so
// parsing from memory needs none.
bool XMLParser::FillBuffer()
{
    if (mFile == nullptr)
        return false;
    if (mBuffer.empty())
        mBuffer.resize(kReadBlockSize);
    const int count = PakFileRead(mBuffer.data(), 1, static_cast<int>(mBuffer.size()), mFile);
    if (count <= 0)
        return false;
    mBufferPos = 0;
    mBufferEnd = static_cast<std::size_t>(count);
    // The new block sits at the same addresses as the old one, whose marks would otherwise still
    // seem to fit.
    mEndsSize = 0;
    return true;
}

// Gives the bytes that can be taken as characters without decoding, or 0. The sources are tried in
// NextToken's order, and pushed-back characters must go first, so while there are some nothing is
// direct. File bytes qualify under the single-byte reader alone, since in the other encodings a
// byte need not be a character.
std::size_t XMLParser::DirectBytes(const unsigned char** bytes) const
{
    if (!mPendingChars.empty())
        return 0;
    if (mMemoryPos < mMemory.size())
    {
        *bytes = reinterpret_cast<const unsigned char*>(mMemory.data()) + mMemoryPos;
        return mMemory.size() - mMemoryPos;
    }
    if (mReadChar == &XMLParser::ReadCharSingleByte && mBufferPos < mBufferEnd)
    {
        *bytes = mBuffer.data() + mBufferPos;
        return mBufferEnd - mBufferPos;
    }
    return 0;
}

// Chooses the source by the same test as DirectBytes, so nothing may be read between the two
// calls. A count of 0 changes nothing.
void XMLParser::SkipDirectBytes(std::size_t count)
{
    if (mMemoryPos < mMemory.size())
        mMemoryPos += count;
    else
        mBufferPos += count;
}

bool XMLParser::ReadCharSingleByte(char16_t* ch, bool* error)
{
    *error = false;
    const int byte = NextByte();
    if (byte < 0)
        return false;
    *ch = static_cast<char16_t>(byte);
    return true;
}

// Decodes one character of up to five bytes. The error flag is set first, so that an early return
// from within a sequence reports it; an end of input before a lead byte clears it and counts as a
// plain end.
bool XMLParser::ReadCharUtf8(char16_t* ch, bool* error)
{
    static constexpr unsigned kLeadMasks[5] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    *error = true;
    for (;;)
    {
        const int lead = NextByte();
        if (lead < 0)
        {
            *error = false;
            return false;
        }
        std::uint32_t value = static_cast<std::uint32_t>(lead);
        if (lead >= 0x80)
        {
            int follow = 0;
            // Lead 0xC3 matches mask 0xC0 at i = 0, as 0xC3 & 0xE0 is 0xC0: one byte follows and
            // the lead gives 3. A following 0xA9 then makes (3 << 6) | 0x29, which is 0xE9.
            for (int i = 0; i < 5; ++i)
            {
                const unsigned mask = kLeadMasks[i];
                if ((lead & (mask | (mask >> 1))) == mask)
                {
                    follow = i + 1;
                    value = lead & ~mask & 0xFF;
                    break;
                }
            }
            // Six-byte leads and stray continuation bytes.
            if (follow == 0 || follow == 5)
                return false;
            int second = 0;
            for (int i = 0; i < follow; ++i)
            {
                const int next = NextByte();
                if (next < 0 || (next & 0xC0) != 0x80)
                    return false;
                if (i == 0)
                    second = next;
                value = (value << 6) | (next & 0x3F);
            }
            // A value that fits in a shorter sequence is refused: C1 81 would give 0x41, which one
            // byte holds. In the longer forms the lead's value bits are zero and the second byte
            // decides: after E0, 80 to 9F stays below 0x800.
            const bool overlong = (follow == 1 && (lead & 0x3E) == 0) ||
                                  (follow == 2 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                                  (follow == 3 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                                  (follow == 4 && (lead & 0x07) == 0 && (second & 0x38) == 0);
            if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
                return false;
        }
        // Dropped once: with the flag cleared, a later U+FEFF is an ordinary character.
        if (mAtStart && value == 0xFEFF)
        {
            mAtStart = false;
            continue;
        }
        *ch = value > 0xFFFF ? kReplacementChar : static_cast<char16_t>(value);
        *error = false;
        return true;
    }
}

// One 16-bit unit, little-endian in the input; false at the end, with the error flag set for an
// odd trailing byte.
bool XMLParser::ReadUnit(bool swap, char16_t* unit, bool* error)
{
    const int low = NextByte();
    if (low < 0)
        return false;
    const int high = NextByte();
    if (high < 0)
    {
        *error = true;
        return false;
    }
    // Bytes 41 00 give 0x0041. Big-endian input 00 41 first gives 0x4100, and the swap makes it
    // 0x0041.
    const auto value = static_cast<char16_t>(low | (high << 8));
    *unit = swap ? SwapBytes(value) : value;
    return true;
}

// A surrogate must be a high one followed by a low one; the pair stands for a character above
// U+FFFF, which the 16-bit characters cannot hold.
bool XMLParser::ReadUtf16Pair(char16_t first, bool swap, char16_t* ch, bool* error)
{
    char16_t second = 0;
    // A low surrogate in front, input that ends before the second unit is whole, and a second unit
    // that is not a low surrogate are all errors.
    if (first >= 0xDC00 || !ReadUnit(swap, &second, error) || second < 0xDC00 || second > 0xDFFF)
    {
        *error = true;
        return false;
    }
    *ch = kReplacementChar;
    return true;
}

// Learns the byte order from the first unit, read as little-endian: a mark that reads as 0xFFFE
// means big-endian. Without a mark the order stays little-endian.
bool XMLParser::ReadCharUtf16(char16_t* ch, bool* error)
{
    *error = false;
    char16_t unit = 0;
    if (!ReadUnit(false, &unit, error))
        return false;
    if (mAtStart)
    {
        mAtStart = false;
        if (unit == 0xFEFF || unit == 0xFFFE)
        {
            mBigEndian = unit == 0xFFFE;
            // ReadUnit already swaps this unit, so it must not pass through the swap below as
            // well.
            if (!ReadUnit(mBigEndian, &unit, error))
                return false;
        }
    }
    else if (mBigEndian)
    {
        unit = SwapBytes(unit);
    }
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return ReadUtf16Pair(unit, mBigEndian, ch, error);
    *ch = unit;
    return true;
}

// The byte order is fixed here, so mAtStart is not consulted and no mark is looked for.
bool XMLParser::ReadCharUtf16LE(char16_t* ch, bool* error)
{
    *error = false;
    char16_t unit = 0;
    if (!ReadUnit(false, &unit, error))
        return false;
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return ReadUtf16Pair(unit, false, ch, error);
    *ch = unit;
    return true;
}

bool XMLParser::ReadCharUtf16BE(char16_t* ch, bool* error)
{
    *error = false;
    char16_t unit = 0;
    if (!ReadUnit(true, &unit, error))
        return false;
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return ReadUtf16Pair(unit, true, ch, error);
    *ch = unit;
    return true;
}

// Moves the nodes, with the storage of their strings, to the spare list for AddAttribute to
// refill. The entries in mAttributeOrder refer to these nodes, so NextToken clears that list right
// afterwards.
void XMLParser::RecycleAttributes(XMLToken* token)
{
    XMLToken::AttributeMap& attributes = token->mAttributes;
    while (!attributes.empty() && mSpareAttributes.size() < kSpareAttributes)
        mSpareAttributes.push_back(attributes.extract(attributes.begin()));
    attributes.clear();
}

// Stores an attribute, in a spare node when there is one, to save allocations. A repeated name
// keeps one map entry, which takes the later value.
XMLParser::AttributeEntry XMLParser::AddAttribute(XMLToken* token, const std::string& name,
                                                  const std::string& value)
{
    XMLToken::AttributeMap& attributes = token->mAttributes;
    AttributeEntry entry;
    if (mSpareAttributes.empty())
    {
        entry = attributes.insert_or_assign(name, value).first;
    }
    else
    {
        XMLToken::AttributeMap::node_type node = std::move(mSpareAttributes.back());
        mSpareAttributes.pop_back();
        node.key() = name;
        node.mapped() = value;
        auto placed = attributes.insert(std::move(node));
        entry = placed.position;
        // The name was there already: insert hands the node back, its new value is swapped into
        // the existing entry and the node returns to the spares.
        if (!placed.inserted)
        {
            entry->second.swap(placed.node.mapped());
            mSpareAttributes.push_back(std::move(placed.node));
        }
    }
    // A lone "/" stays out of the written order. It gets here when another attribute follows it,
    // as in "a / b=1".
    if (name.size() != 1 || name[0] != '/')
        token->mAttributeOrder.push_back(entry);
    return entry;
}

void XMLParser::PendingText::Append(const unsigned char* data, std::size_t count)
{
    if (isWide)
        AppendWidened(data, count, &wide);
    else
        bytes.append(reinterpret_cast<const char*>(data), count);
}

void XMLParser::PendingText::Append(char16_t ch)
{
    if (!isWide && ch <= 0xFF)
    {
        bytes += static_cast<char>(ch);
        return;
    }
    // The first character above 0xFF switches the text to the wide form: the bytes gathered so far
    // are carried over, and later ones are widened as they come, until Clear.
    if (!isWide)
    {
        wide.clear();
        AppendWidened(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &wide);
        isWide = true;
    }
    wide += static_cast<wchar_t>(ch);
}

void XMLParser::PendingText::Clear()
{
    bytes.clear();
    wide.clear();
    isWide = false;
}

// Entities name only characters below 0x80, so bytes decode the same as their widened text; a
// wide text decodes wide, as an entity may swallow a character above 0xFF.
const std::string& XMLParser::PendingText::Decoded(std::string* scratch) const
{
    // NarrowString gives an empty string if a character above 0xFF is still there after the
    // decoding.
    if (isWide)
    {
        *scratch = NarrowString(wide.find(L'&') == std::wstring::npos ? wide : DecodeXmlEntities(wide));
        return *scratch;
    }
    // Without an entity the text itself is returned uncopied, so the reference is good only until
    // the next Append or Clear.
    if (std::find(bytes.begin(), bytes.end(), '&') == bytes.end())
        return bytes;
    *scratch = DecodeXmlEntities(bytes);
    return *scratch;
}

// Ends the attribute being gathered. Name and value have separate scratch strings because both
// references are in use at once, and the two texts are cleared only after AddAttribute has copied
// them.
XMLParser::AttributeEntry XMLParser::CommitAttribute(XMLToken* token, PendingText& name, PendingText& value)
{
    const AttributeEntry entry =
        AddAttribute(token, name.Decoded(&mDecodedName), value.Decoded(&mDecodedValue));
    name.Clear();
    value.Clear();
    return entry;
}

// The bytes before the first of the stops, found among the run ends marked a block at a time. A
// block marked for an earlier run serves while the run starts inside it.
std::size_t XMLParser::RunLength(const unsigned char* data, std::size_t size, const XmlStops& stops,
                                 XmlRunEndsForm markEnds)
{
    std::size_t at = 0;
    while (at < size)
    {
        const unsigned char* const from = data + at;
        // The marks cover mEndsSize bytes from mEndsStart, one bit each. A run starting outside
        // them gets a new block of up to 64 bytes, the width of mEnds.
        if (from < mEndsStart || from >= mEndsStart + mEndsSize)
        {
            mEndsStart = from;
            mEndsSize = size - at < 64 ? size - at : 64;
            mEnds = markEnds(from, mEndsSize);
        }
        // The shift drops the marks before the run: with the run 10 bytes into the block and a
        // mark at bit 13, the lowest bit left is 3, the run's length. A mark may matter to another
        // kind of run only, so IsXmlStop decides, and ends &= ends - 1 goes on to the next one.
        for (std::uint64_t ends = mEnds >> (from - mEndsStart); ends != 0; ends &= ends - 1)
        {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends));
            if (IsXmlStop(data[end], stops))
                return end;
        }
        at = static_cast<std::size_t>(mEndsStart + mEndsSize - data);
    }
    return size;
}

// Takes the characters that follow without decoding for as long as each is stored or marks the
// token as NextToken would: runs of plain characters whole, and the quotes, '=' and spaces between
// them. Stops before the first character that needs NextToken's own look.
void XMLParser::TakeDirectRuns(XMLToken* token, TokenState& state, XmlRunEndsForm markEnds)
{
    const unsigned char* bytes = nullptr;
    const std::size_t available = DirectBytes(&bytes);
    const char* chars = reinterpret_cast<const char*>(bytes);
    const int kind = token->mKind;
    std::string& value = token->mValue;
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < available && IsSpaceLow8(bytes[at]))
            mLineNumber += bytes[at++] == '\n';
    };
    if (kind == XMLTokenKind_None)
    {
        if (!state.inQuote)
            skipSpaces();
    }
    else if (kind == XMLTokenKind_Comment)
    {
        // Takes all up to a '>' or newline, which NextToken then appends itself while it looks for
        // the closing dashes.
        at = RunLength(bytes, available, kCommentStops, markEnds);
        token->mInstruction.append(chars, at);
    }
    else if (kind == XMLTokenKind_Text || kind == XMLTokenKind_End)
    {
        while (at < available)
        {
            const std::size_t run =
                RunLength(bytes + at, available - at, state.inQuote ? kQuotedStops : kPlainStops, markEnds);
            if (run != 0)
            {
                // A gap of several spaces or newlines becomes one space, written when more text
                // follows; spaces at the end of the value are therefore dropped.
                if (state.hadSpace)
                    value += ' ';
                state.hadSpace = false;
                value.append(chars + at, run);
                at += run;
            }
            if (at == available)
                break;
            // An end tag drops its quotes. In text a quote is part of the value, so it is left for
            // NextToken to store.
            if (kind == XMLTokenKind_End && bytes[at] == '"')
            {
                state.inQuote = !state.inQuote;
                state.quoteClosed |= !state.inQuote;
                ++at;
            }
            else if (!state.inQuote && IsSpaceLow8(bytes[at]) && !value.empty())
            {
                state.hadSpace = true;
                skipSpaces();
            }
            else
            {
                break;
            }
        }
    }
    else if (kind == XMLTokenKind_Start)
    {
        while (at < available)
        {
            // An element's name takes its first character alone: a '/' or '?' there is a mark.
            std::size_t run = 0;
            // After a space in a tag no run is taken: NextToken decides whether the next character
            // opens a new attribute, and commits the one before it.
            if (!state.hadSpace && state.inAttributes)
            {
                run = RunLength(bytes + at, available - at, state.inQuote ? kQuotedStops : kAttributeStops,
                                markEnds);
                (state.sawEquals ? mPendingValue : mPendingName).Append(bytes + at, run);
            }
            else if (!state.hadSpace && (state.inQuote || !value.empty()))
            {
                run = RunLength(bytes + at, available - at, state.inQuote ? kQuotedStops : kPlainStops,
                                markEnds);
                value.append(chars + at, run);
            }
            at += run;
            if (at == available)
                break;
            const unsigned char next = bytes[at];
            if (next == '"')
            {
                state.inQuote = !state.inQuote;
                state.quoteClosed |= !state.inQuote;
                ++at;
            }
            else if (next == '=' && state.inAttributes && !state.hadSpace)
            {
                state.sawEquals = true;
                state.quoteClosed = false;
                ++at;
            }
            else if (!state.inQuote && IsSpaceLow8(next) && !value.empty() && !OpensComment(value))
            {
                // The space after "!--" is excluded above, as NextToken must see it to turn the
                // token into a comment.
                state.hadSpace = true;
                skipSpaces();
            }
            else
            {
                break;
            }
        }
    }
    // The source moves on only here, by the total taken.
    SkipDirectBytes(at);
}

// Fills the token and returns true, or returns false at the end of the input or on an error, which
// mHasError tells apart. Input that ends inside a token, text included, is an error. Each pass of
// the inner loop lets TakeDirectRuns take what it can and then handles one character. A '<' makes
// the token a start until '/', '?' or "!--" shows another kind.
bool XMLParser::NextToken(XMLToken* token)
{
    PendingText& pendingName = mPendingName;
    PendingText& pendingValue = mPendingValue;
    AttributeEntry lastAttribute;
    const bool singleByte = mReadChar == &XMLParser::ReadCharSingleByte;
    const XmlRunEndsForm markEnds = ActiveXmlRunEnds();
    bool hasLastName = false;
    for (;;)
    {
        token->mKind = XMLTokenKind_None;
        // Done before the token is read, so a start token carries its parent's path, while an end
        // token's path still includes the element it closes.
        SyncSection(token);
        token->mValue.clear();
        token->mInstruction.clear();
        RecycleAttributes(token);
        token->mAttributeOrder.clear();
        TokenState state;
        pendingName.Clear();
        pendingValue.Clear();
        hasLastName = false;
        std::string& value = token->mValue;
        std::string& instruction = token->mInstruction;

        bool complete = false;
        while (!complete)
        {
            TakeDirectRuns(token, state, markEnds);
            char16_t ch = 0;
            if (!mPendingChars.empty())
            {
                ch = mPendingChars.back();
                mPendingChars.pop_back();
            }
            else if (mMemoryPos < mMemory.size())
            {
                ch = static_cast<unsigned char>(mMemory[mMemoryPos++]);
            }
            else if (singleByte && mBufferPos < mBufferEnd)
            {
                ch = mBuffer[mBufferPos++];
            }
            else
            {
                bool readError = false;
                // Reached with a multi-byte encoding, or when the single-byte block is used up and
                // the reader has to fetch more.
                if (mFile == nullptr || !(this->*mReadChar)(&ch, &readError))
                {
                    if (readError)
                        SetError("Illegal Character");
                    if (token->mKind != XMLTokenKind_None)
                        SetError("Unexpected End of File");
                    return false;
                }
            }
            // TakeDirectRuns has counted the newlines in the spaces it skipped. The runs it stores
            // stop before a newline, so those are counted here.
            if (ch == u'\n')
                ++mLineNumber;
            const char narrow = static_cast<char>(ch);

            const int kind = token->mKind;
            if (kind == XMLTokenKind_Comment)
            {
                instruction += narrow;
                const std::size_t size = instruction.size();
                // The closing dashes and '>' are cut off again: with " hi " between the markers,
                // "hi " remains, as the first space was used up in opening the comment.
                if (ch == u'>' && size >= 3 && instruction[size - 2] == '-' && instruction[size - 3] == '-')
                {
                    instruction.resize(size - 3);
                    complete = true;
                }
                continue;
            }
            if (kind == XMLTokenKind_Instruction)
            {
                // The name goes to the value until the first space; that space and all after it go
                // to the instruction. So "xml version" gives the value "xml" and an instruction
                // that begins with a space. Quotes have no meaning here.
                std::string& target =
                    (!instruction.empty() || std::iswspace(static_cast<wint_t>(ch))) ? instruction : value;
                target += narrow;
                const std::size_t size = target.size();
                if (ch == u'>' && size >= 2 && target[size - 2] == '?')
                {
                    target.resize(size - 2);
                    complete = true;
                }
                continue;
            }

            if (ch == u'"')
            {
                state.inQuote = !state.inQuote;
                // Remembered so that an empty quoted value still counts as given when the next
                // attribute starts.
                if (!state.inQuote)
                    state.quoteClosed = true;
                // Tags drop their quotes; in text the quote goes on to be stored, though '<' and
                // '>' lose their meaning up to the next one there too.
                if (kind == XMLTokenKind_Start || kind == XMLTokenKind_End)
                    continue;
            }
            else if (!state.inQuote)
            {
                if (ch == u'<')
                {
                    if (kind == XMLTokenKind_Text)
                    {
                        // The '<' belongs to the next token: pushed back, it is the first
                        // character the next call reads.
                        mPendingChars.push_back(u'<');
                        complete = true;
                    }
                    else if (kind == XMLTokenKind_None)
                    {
                        token->mKind = XMLTokenKind_Start;
                    }
                    else
                    {
                        SetError("Unexpected '<'");
                        return false;
                    }
                    continue;
                }
                if (ch == u'>')
                {
                    if (kind == XMLTokenKind_Start)
                    {
                        state.quoteClosed = false;
                        bool selfClosing = false;
                        // A '/' set apart by a space was gathered as an attribute name. It is
                        // tested first so that it is not committed as one.
                        if (pendingName.IsSlash())
                        {
                            selfClosing = true;
                        }
                        else
                        {
                            if (!pendingName.Empty())
                            {
                                lastAttribute = CommitAttribute(token, pendingName, pendingValue);
                                hasLastName = true;
                            }
                            if (hasLastName)
                            {
                                // The '/' closes the element; the attribute stays listed once.
                                std::string& last = lastAttribute->second;
                                if (!last.empty() && last.back() == '/')
                                {
                                    last = DecodeXmlEntities(last.substr(0, last.size() - 1));
                                    selfClosing = true;
                                }
                            }
                            else if (!value.empty() && value.back() == '/')
                            {
                                // With no space before it, the '/' was stored as the end of the
                                // name: "a/" becomes "a".
                                value.pop_back();
                                selfClosing = true;
                            }
                        }
                        if (selfClosing)
                        {
                            // Pushes the matching end tag back to front, '>' first and '<' last,
                            // so that the next call reads it as ordinary input, returns an end
                            // token and shortens mSection. The cast keeps name bytes above 0x7F
                            // from sign-extending.
                            mPendingChars.push_back(u'>');
                            for (auto it = value.rbegin(); it != value.rend(); ++it)
                                mPendingChars.push_back(static_cast<unsigned char>(*it));
                            mPendingChars.push_back(u'/');
                            mPendingChars.push_back(u'<');
                            pendingName.Clear();
                        }
                        // The name goes in before its entities are decoded at the end of this
                        // method; an end tag's name is compared in the same raw form.
                        if (!mSection.empty())
                            mSection += '/';
                        mSection += value;
                        complete = true;
                    }
                    else if (kind == XMLTokenKind_End)
                    {
                        // For "a/b" the name to match starts at 2 and the path is cut to "a". For
                        // "a" there is no slash, so the match starts at 0 and the path becomes
                        // empty.
                        const std::size_t slash = mSection.rfind('/');
                        if (slash == std::string::npos && mSection.empty())
                        {
                            SetError("Unexpected End");
                            return false;
                        }
                        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
                        if (mSection.compare(start, std::string::npos, value) != 0)
                        {
                            SetError("End '" + value + "' Doesn't Match Start '" + mSection.substr(start) +
                                     "'");
                            return false;
                        }
                        mSection.resize(slash == std::string::npos ? 0 : slash);
                        complete = true;
                    }
                    else
                    {
                        SetError("Unexpected '>'");
                        return false;
                    }
                    continue;
                }
                // These are marks only before the name has begun; later a '/' is stored like other
                // characters.
                if (kind == XMLTokenKind_Start && value.empty() && (ch == u'/' || ch == u'?'))
                {
                    token->mKind = ch == u'/' ? XMLTokenKind_End : XMLTokenKind_Instruction;
                    continue;
                }
                if (IsSpaceLow8(ch))
                {
                    // Spaces before the first character are skipped. Later ones are noted and take
                    // effect when another character comes.
                    if (!value.empty())
                        state.hadSpace = true;
                    if (kind == XMLTokenKind_Start && OpensComment(value))
                        token->mKind = XMLTokenKind_Comment;
                    continue;
                }
                // What is left here are control characters that are not spaces, such as 0x01;
                // within quotes they are stored.
                if (ch <= 0x20)
                {
                    SetError("Illegal Character");
                    return false;
                }
            }

            // Store the character.
            if (token->mKind == XMLTokenKind_None)
                token->mKind = XMLTokenKind_Text;
            if (token->mKind != XMLTokenKind_Start)
            {
                if (state.hadSpace)
                {
                    value += ' ';
                    state.hadSpace = false;
                }
                value += narrow;
                continue;
            }
            if (state.hadSpace)
            {
                if (!state.inAttributes)
                {
                    state.inAttributes = true;
                    state.sawEquals = false;
                }
                else if ((!state.sawEquals && ch != u'=') ||
                         (state.sawEquals && (!pendingValue.Empty() || state.quoteClosed)))
                {
                    // In "a b" the 'b' ends a without a value, while in "a = 1" the '=' after the
                    // space does not. In "a= 1" the value is still empty, so the '1' belongs to a.
                    // After a="" the closed quote ends the attribute although its value is empty.
                    CommitAttribute(token, pendingName, pendingValue);
                    state.sawEquals = false;
                }
                state.hadSpace = false;
            }
            if (!state.inAttributes)
            {
                value += narrow;
            }
            else if (ch == u'=')
            {
                state.sawEquals = true;
                state.quoteClosed = false;
            }
            else if (state.sawEquals)
            {
                pendingValue.Append(ch);
            }
            else
            {
                pendingName.Append(ch);
            }
        }

        // Decoded last, so that a '<' or quote written as an entity is plain text and cannot act
        // as markup.
        if (value.find('&') != std::string::npos)
            value = DecodeXmlEntities(value);
        // An unwanted comment is dropped: the outer loop clears the token and reads the next one
        // into it.
        if (token->mKind != XMLTokenKind_Comment || mReturnComments)
            return true;
    }
}

} // namespace Tesk
