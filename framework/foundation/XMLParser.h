#pragma once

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

    void Reset();
    void SyncSection(XMLToken* token);
    void SetError(const std::string& text);
    bool AddAttribute(XMLToken* token, const std::string& name, const std::string& value);
    bool ReadCharSingleByte(char16_t* ch, bool* error);
    bool ReadCharUtf8(char16_t* ch, bool* error);
    bool ReadCharUtf16(char16_t* ch, bool* error);
    bool ReadCharUtf16LE(char16_t* ch, bool* error);
    bool ReadCharUtf16BE(char16_t* ch, bool* error);

    bool ReadUnit(bool swap, char16_t* unit, bool* error);
    bool ReadUtf16Pair(char16_t first, bool swap, char16_t* ch, bool* error);
    std::string CommitAttribute(XMLToken* token, std::wstring& name, std::wstring& value);
    bool FillBuffer();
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
    // Attribute name and value being read; members so that their storage is reused.
    std::wstring mPendingName;
    std::wstring mPendingValue;
};

} // namespace Tesk
