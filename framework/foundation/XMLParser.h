#pragma once

#include "XmlScan.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tesk
{

struct PakFileHandle;

enum XMLTokenKind
{
    XMLTokenKind_None = 0,
    XMLTokenKind_Start = 1,
    XMLTokenKind_End = 2,
    XMLTokenKind_Text = 3,
    XMLTokenKind_Instruction = 4,
    XMLTokenKind_Comment = 5
};

// One token of the streaming reader; owned by the caller and reused from token to token.
struct XMLToken
{
    using AttributeMap = std::map<std::string, std::string>;

    int mKind = XMLTokenKind_None;
    std::string mSection;
    std::string mValue;
    std::string mInstruction;
    AttributeMap mAttributes;
    // Document order; an attribute set twice is listed twice.
    std::vector<AttributeMap::iterator> mAttributeOrder;
};

// Lenient streaming XML reader over a pak-aware file or a string held in memory.
class XMLParser
{
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    bool OpenFile(const std::string& path);
    void SetSource(const std::string& text);
    void SetWideSource(const std::wstring& text);
    // 0 single byte, 1 UTF-8, 2 UTF-16 by mark, 3 UTF-16 LE, 4 UTF-16 BE; applies to a later OpenFile.
    void SetEncoding(int encoding);
    bool NextToken(XMLToken* token);

    bool HasError() const { return mHasError; }
    std::string GetErrorText() const { return mErrorText; }
    int GetLineNumber() const { return mLineNumber; }
    std::string GetFileName() const { return mFileName; }
    // " on Line N" and " in File 'name'", each where known: the end of an error text of a file read.
    std::string GetPositionText() const;

    // When false, NextToken skips comments.
    bool mReturnComments = false;

private:
    std::string mFileName;
    std::string mErrorText;
    int mLineNumber = 0;
    PakFileHandle* mFile = nullptr;
    bool mHasError = false;
    // Read last-first: the next character is the back element.
    std::vector<char16_t> mPendingChars;
    std::string mSection;
    // The token last given mSection, and the length and last character it was left with.
    const XMLToken* mSectionToken = nullptr;
    std::size_t mSectionTokenSize = 0;
    char mSectionTokenBack = '\0';
    bool (XMLParser::*mReadChar)(char16_t* ch, bool* error);
    bool mEncodingForced = false;
    bool mAtStart = true;
    bool mBigEndian = false;

    using AttributeEntry = XMLToken::AttributeMap::iterator;

    // An attribute's name or value being read: bytes while every character fits in one, as nearly
    // all do, and wide from the first that does not.
    struct PendingText
    {
        std::string bytes;
        std::wstring wide;
        bool isWide = false;

        void Append(const unsigned char* data, std::size_t count);
        void Append(char16_t ch);
        void Clear();
        bool Empty() const { return isWide ? wide.empty() : bytes.empty(); }
        bool IsSlash() const { return !isWide && bytes.size() == 1 && bytes[0] == '/'; }
        // The text with its entities decoded and narrowed ("" where a character above 0xFF stays),
        // in *scratch unless the bytes are that already.
        const std::string& Decoded(std::string* scratch) const;
    };

    // Where the reader stands inside the token being read.
    struct TokenState
    {
        bool inQuote = false;
        bool quoteClosed = false;
        bool hadSpace = false;
        bool inAttributes = false;
        bool sawEquals = false;
    };

    void Reset();
    void TakeDirectRuns(XMLToken* token, TokenState& state, XmlRunEndsForm markEnds);
    std::size_t RunLength(const unsigned char* data, std::size_t size, const XmlStops& stops,
                          XmlRunEndsForm markEnds);
    void SyncSection(XMLToken* token);
    void SetError(const std::string& text);
    void RecycleAttributes(XMLToken* token);
    AttributeEntry AddAttribute(XMLToken* token, const std::string& name, const std::string& value);
    bool ReadCharSingleByte(char16_t* ch, bool* error);
    bool ReadCharUtf8(char16_t* ch, bool* error);
    bool ReadCharUtf16(char16_t* ch, bool* error);
    bool ReadCharUtf16LE(char16_t* ch, bool* error);
    bool ReadCharUtf16BE(char16_t* ch, bool* error);

    bool ReadUnit(bool swap, char16_t* unit, bool* error);
    bool ReadUtf16Pair(char16_t first, bool swap, char16_t* ch, bool* error);
    AttributeEntry CommitAttribute(XMLToken* token, PendingText& name, PendingText& value);
    bool FillBuffer();
    std::size_t DirectBytes(const unsigned char** bytes) const;
    void SkipDirectBytes(std::size_t count);
    int NextByte()
    {
        if (mBufferPos == mBufferEnd && !FillBuffer())
            return -1;
        return mBuffer[mBufferPos++];
    }

    // Bytes read ahead from mFile in blocks, so that characters are not fetched one call at a time.
    std::vector<std::uint8_t> mBuffer;
    std::size_t mBufferPos = 0;
    std::size_t mBufferEnd = 0;
    // The run ends of up to 64 bytes of the memory text or the read block, marked once for all the
    // runs among them.
    const unsigned char* mEndsStart = nullptr;
    std::size_t mEndsSize = 0;
    std::uint64_t mEnds = 0;
    // A source in memory whose characters are all single bytes, read after mPendingChars.
    std::string mMemory;
    std::size_t mMemoryPos = 0;
    // Attribute name and value being read, and room to decode them; members so that their storage
    // is reused.
    PendingText mPendingName;
    PendingText mPendingValue;
    std::string mDecodedName;
    std::string mDecodedValue;
    // Attributes of past tokens, kept with their strings to be filled again.
    std::vector<XMLToken::AttributeMap::node_type> mSpareAttributes;
};

} // namespace Tesk
