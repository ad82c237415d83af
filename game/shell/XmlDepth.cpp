/*
 * Measures how deeply the elements of an XML text nest, without recursion, so that ParseBoundedXml
 * can refuse a text before TinyXML's recursive parser sees it. TinyXmlDepth runs a DepthWalk, or
 * two when the encoding is undecided, and takes the larger result. Within a walk a byte offset
 * passes from method to method: Identify classifies the markup at a '<', Element or Other consumes
 * it, and each returns the offset to go on from or kFailed. The depth reached so far survives a
 * failure in mDeepest, while mBeyondEnd forces a result above the limit.
 */
#include "XmlDepth.h"
#include "AsciiClass.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tesk
{

namespace
{

// No offset into a text can have this value, and At reads it as the terminator.
constexpr std::size_t kFailed = SIZE_MAX;

bool IsWhite(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// TinyXML takes every byte from 127 up for a letter.
bool IsNameStart(unsigned char c)
{
    return c >= 127 || IsAsciiLetter(c) || c == '_';
}

// Digits, '-', '.' and ':' may continue a name but not begin one.
bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The bytes TinyXML steps over for one character starting with c in UTF-8 text.
std::size_t Utf8Length(unsigned char c)
{
    // Judged by the first byte alone: 0xE2 means 3, whatever follows. Stray continuation bytes,
    // 0xC0, 0xC1 and anything from 0xF5 up count as single bytes.
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

enum class Node
{
    DECLARATION,
    COMMENT,
    CDATA,
    UNKNOWN,
    ELEMENT
};

// One pass over the text in TinyXML's steps: where it ends a token, this ends it, and where it
// stops with an error, this stops. Positions are byte offsets; the text's terminator sits at mSize.
class DepthWalk
{
public:
    // Only the pointer is kept, so the text must outlive the walk.
    DepthWalk(const char* text, std::size_t size, TiXmlEncoding encoding, TiXmlEncoding declared, int limit)
        : mText(text), mSize(size), mEncoding(encoding), mDeclared(declared), mLimit(limit)
    {
    }

    // Walks the top-level nodes until something other than a '<' follows or a step fails. A
    // failure does not discard the result: the depth reached before it still counts, since a
    // parser would have descended that far too.
    int Run()
    {
        // Must come before the first SkipWhite, which steps over the mark only once the encoding
        // is UTF-8. Otherwise the walk would stop at the mark with a depth of 0.
        if (mEncoding == TIXML_ENCODING_UNKNOWN && At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF)
            mEncoding = TIXML_ENCODING_UTF8;
        std::size_t i = SkipWhite(0);
        while (At(i) == '<')
        {
            const Node node = Identify(i);
            i = node == Node::ELEMENT ? Element(i) : Other(node, i);
            // The declaration itself is still read byte by byte; the decided encoding applies from
            // the next node on. A declaration inside an element goes through Element and does not
            // change the encoding.
            if (node == Node::DECLARATION && mEncoding == TIXML_ENCODING_UNKNOWN)
                mEncoding = mDeclared;
            if (i == kFailed)
                break;
            i = SkipWhite(i);
        }
        return mBeyondEnd ? mLimit + 1 : mDeepest;
    }

private:
    // Reads as 0 from mSize on, so callers may look ahead, as in At(i + 2), without a bounds
    // check. A zero byte within the text looks like its end in the same way.
    unsigned char At(std::size_t i) const { return i < mSize ? static_cast<unsigned char>(mText[i]) : 0; }

    bool Starts(std::size_t i, const char* tag, bool ignoreCase = false) const
    {
        for (; *tag != '\0'; ++i, ++tag)
        {
            unsigned char c = At(i);
            unsigned char t = static_cast<unsigned char>(*tag);
            // The end of the text never matches, so a tag cut off by it is not recognised.
            if (c == 0 || (ignoreCase ? AsciiLower(c) != AsciiLower(t) : c != t))
                return false;
        }
        return true;
    }

    bool IsByteOrderMark(std::size_t i) const
    {
        // Accepts EF BB BF, the UTF-8 byte order mark, and also EF BF BE and EF BF BF, the
        // encodings of U+FFFE and U+FFFF.
        return At(i) == 0xEF && ((At(i + 1) == 0xBB && At(i + 2) == 0xBF) ||
                                 (At(i + 1) == 0xBF && (At(i + 2) == 0xBE || At(i + 2) == 0xBF)));
    }

    // In UTF-8 a byte order mark counts as white space wherever this is called, not just at the
    // start. It stops at the terminator, as 0 is not white.
    std::size_t SkipWhite(std::size_t i) const
    {
        for (;;)
        {
            if (mEncoding == TIXML_ENCODING_UTF8 && IsByteOrderMark(i))
                i += 3;
            else if (IsWhite(At(i)))
                ++i;
            else
                return i;
        }
    }

    // "&#x...;" and "&#...;" end at the first ';', and only the digits after the last 'x' or '#'
    // are checked: anything, '<' and quotes included, may stand between.
    std::size_t Entity(std::size_t i) const
    {
        if (At(i + 1) == '#' && At(i + 2) != 0)
        {
            const bool hex = At(i + 2) == 'x';
            if (hex && At(i + 3) == 0)
                return kFailed;
            // For "&#x41;" at i, the scan starts at i + 3 and finds the ';' at i + 5. The check
            // then runs back over '1' and '4', stops at the 'x', and i + 6 is returned.
            std::size_t end = i + (hex ? 3 : 2);
            while (At(end) != 0 && At(end) != ';')
                ++end;
            if (At(end) == 0)
                return kFailed;
            const unsigned char mark = hex ? 'x' : '#';
            // Ends without a bounds check because the mark is known to stand at i + 2 or i + 1.
            // With no digits at all, as in "&#;", nothing is checked and the reference passes.
            for (std::size_t k = end - 1; At(k) != mark; --k)
            {
                if (hex ? !IsAsciiHexDigit(At(k)) : !(At(k) >= '0' && At(k) <= '9'))
                    return kFailed;
            }
            return end + 1;
        }
        for (const char* named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        {
            if (Starts(i, named))
                return i + std::char_traits<char>::length(named);
        }
        // An unrecognised reference such as "&foo;" is no error: only the '&' is stepped over and
        // the rest is read as plain characters.
        return i + 1;
    }

    // Steps over one character of text or of a quoted value; the caller has made sure that i is
    // not at the terminator. Continuation bytes are not examined, so in UTF-8 a 0xC3 before a '<'
    // swallows that '<'. This is how the encoding can change the nesting found.
    std::size_t NextChar(std::size_t i)
    {
        const std::size_t length = mEncoding == TIXML_ENCODING_UTF8 ? Utf8Length(At(i)) : 1;
        if (length == 1)
            return At(i) == '&' ? Entity(i) : i + 1;
        // Landing exactly on the terminator is allowed; only a step beyond it sets the flag that
        // makes Run report limit + 1.
        if (i + length > mSize)
        {
            mBeyondEnd = true;
            return kFailed;
        }
        return i + length;
    }

    std::size_t Name(std::size_t i) const
    {
        if (At(i) == 0 || !IsNameStart(At(i)))
            return kFailed;
        while (At(i) != 0 && IsNameChar(At(i)))
            ++i;
        return i;
    }

    // Reads name, '=' and value, and returns the offset just after the value. White space is
    // allowed before the name and around the '='.
    std::size_t Attribute(std::size_t i)
    {
        i = Name(SkipWhite(i));
        if (i == kFailed || At(i) == 0)
            return kFailed;
        i = SkipWhite(i);
        if (At(i) != '=')
            return kFailed;
        i = SkipWhite(i + 1);
        const unsigned char quote = At(i);
        if (quote == 0)
            return kFailed;
        if (quote == '"' || quote == '\'')
        {
            // Only the quote that opened the value closes it; the other kind, '<' and '>' are
            // ordinary characters here.
            for (++i; At(i) != 0 && At(i) != quote;)
            {
                if ((i = NextChar(i)) == kFailed)
                    return kFailed;
            }
            if (At(i) == 0 || At(i + 1) == 0)
                return kFailed;
            return i + 1;
        }
        // An unquoted value may be empty and ends before white space, '/' or '>', so a=1/> stops
        // at the '/', which Element then reads as the end of the tag.
        for (; At(i) != 0 && !IsWhite(At(i)) && At(i) != '/' && At(i) != '>'; ++i)
        {
            if (At(i) == '"' || At(i) == '\'')
                return kFailed;
        }
        return i;
    }

    // Text up to the next '<', left at that '<'.
    std::size_t Text(std::size_t i)
    {
        while (At(i) != 0 && At(i) != '<')
        {
            if (IsWhite(At(i)))
                ++i;
            else if ((i = NextChar(i)) == kFailed)
                return kFailed;
        }
        // A '<' with nothing after it is a failure, like text that runs to the end.
        return At(i) != 0 && At(i + 1) != 0 ? i : kFailed;
    }

    std::size_t Declaration(std::size_t i)
    {
        // Starts after the five bytes of "<?xml". Words other than the three known attributes are
        // skipped whole, which is how the '?' of "?>" is passed before the '>' ends the
        // declaration.
        for (i += 5; At(i) != 0;)
        {
            if (At(i) == '>')
                return i + 1;
            i = SkipWhite(i);
            if (Starts(i, "version", true) || Starts(i, "encoding", true) || Starts(i, "standalone", true))
            {
                if ((i = Attribute(i)) == kFailed)
                    return kFailed;
            }
            else
            {
                while (At(i) != 0 && At(i) != '>' && !IsWhite(At(i)))
                    ++i;
            }
        }
        return kFailed;
    }

    // When end is missing this returns the terminator's offset, not kFailed. At the top level the
    // walk then just stops, while within an element the check for 0 that follows makes it fail.
    std::size_t SkipPast(std::size_t i, const char* end) const
    {
        while (At(i) != 0 && !Starts(i, end))
            ++i;
        return At(i) != 0 ? i + std::char_traits<char>::length(end) : i;
    }

    // Expects a '<' at i. The order matters: "<!--" and "<![CDATA[" also begin with "<!", so they
    // have to be tried first. Only "<?xml" ignores case.
    Node Identify(std::size_t i) const
    {
        if (Starts(i, "<?xml", true))
            return Node::DECLARATION;
        if (Starts(i, "<!--"))
            return Node::COMMENT;
        if (Starts(i, "<![CDATA["))
            return Node::CDATA;
        if (Starts(i, "<!"))
            return Node::UNKNOWN;
        return IsAsciiLetter(At(i + 1)) || At(i + 1) >= 127 || At(i + 1) == '_' ? Node::ELEMENT
                                                                                : Node::UNKNOWN;
    }

    std::size_t Other(Node node, std::size_t i)
    {
        switch (node)
        {
        case Node::DECLARATION:
            return Declaration(i);
        case Node::COMMENT:
            // The search begins after the opening "<!--", so its own dashes cannot help to close
            // it: "<!-->" is still open.
            return SkipPast(i + 4, "-->");
        case Node::CDATA:
            i = SkipPast(i + 9, "]]>");
            return At(i) != 0 ? i : kFailed;
        case Node::UNKNOWN:
        case Node::ELEMENT:
            break;
        }
        // The first '>' ends the node, even one within quotes or inside the brackets of a DOCTYPE.
        while (At(i) != 0 && At(i) != '>')
            ++i;
        return At(i) == '>' ? i + 1 : i;
    }

    // An element and everything in it, from its '<' to past its end tag, with the elements still
    // open kept on a list instead of the stack.
    std::size_t Element(std::size_t i)
    {
        // Offset and length of each open element's name in the text, innermost last, for
        // comparison with the end tags.
        std::vector<std::pair<std::size_t, std::size_t>> open;
        for (;;)
        {
            // The element is counted before its tag is read, so an empty one counts as well:
            // <a><b/></a> reaches 2, though b is never put on the list.
            const int depth = static_cast<int>(open.size()) + 1;
            mDeepest = std::max(mDeepest, depth);
            if (depth > mLimit)
                return kFailed;
            // Identify lets through any byte from 127 up, so in UTF-8 a byte order mark may still
            // stand between the '<' and the name.
            const std::size_t name = SkipWhite(i + 1);
            i = Name(name);
            if (i == kFailed || At(i) == 0)
                return kFailed;
            const std::size_t nameLength = i - name;
            for (;;)
            {
                i = SkipWhite(i);
                if (At(i) == 0)
                    return kFailed;
                if (At(i) == '/')
                {
                    if (At(i + 1) != '>')
                        return kFailed;
                    i += 2;
                    break;
                }
                if (At(i) == '>')
                {
                    open.emplace_back(name, nameLength);
                    ++i;
                    break;
                }
                if ((i = Attribute(i)) == kFailed || At(i) == 0)
                    return kFailed;
            }
            // Reached with an empty list when the outermost element closed itself, as in <a/>;
            // there is no content to read then.
            if (open.empty())
                return i;
            // The content of the innermost open element, up to a child element or its end tag.
            for (;;)
            {
                i = SkipWhite(i);
                if (At(i) == 0)
                    return kFailed;
                if (At(i) != '<')
                {
                    if ((i = Text(i)) == kFailed)
                        return kFailed;
                    continue;
                }
                if (Starts(i, "</"))
                {
                    const auto [at, length] = open.back();
                    i += 2;
                    for (std::size_t k = 0; k < length; ++k, ++i)
                    {
                        // The names must agree byte for byte, case included. For an open ab, the
                        // end tag </abc> passes this loop and fails at the 'c', where a '>' is
                        // needed.
                        if (At(i) != At(at + k))
                            return kFailed;
                    }
                    i = SkipWhite(i);
                    if (At(i) != '>')
                        return kFailed;
                    ++i;
                    open.pop_back();
                    if (open.empty())
                        return i;
                    continue;
                }
                const Node node = Identify(i);
                // Leaves the content loop with i at the child's '<', so that the outer loop opens
                // it one level deeper. Once the child has closed, the content loop resumes for its
                // parent.
                if (node == Node::ELEMENT)
                    break;
                if ((i = Other(node, i)) == kFailed)
                    return kFailed;
            }
        }
    }

    const char* mText;
    std::size_t mSize;
    TiXmlEncoding mEncoding;
    // What an undecided encoding becomes after the first declaration.
    TiXmlEncoding mDeclared;
    int mLimit;
    int mDeepest = 0;
    bool mBeyondEnd = false;
};

} // namespace

int TinyXmlDepth(const char* text, std::size_t size, TiXmlEncoding encoding, int limit)
{
    // The declaration's encoding value may be written with character references; both readings
    // it can lead to are walked.
    if (encoding == TIXML_ENCODING_UNKNOWN)
        return std::max(DepthWalk(text, size, encoding, TIXML_ENCODING_UTF8, limit).Run(),
                        DepthWalk(text, size, encoding, TIXML_ENCODING_LEGACY, limit).Run());
    // With the encoding given, a declaration changes nothing and one walk is enough.
    return DepthWalk(text, size, encoding, encoding, limit).Run();
}

// A depth of 256 is still parsed and 257 is refused. On refusal the document has not been touched,
// so its own error state says nothing about it; callers have to go by the return value.
bool ParseBoundedXml(const std::string& text, TiXmlDocument& document, TiXmlEncoding encoding)
{
    if (TinyXmlDepth(text.data(), text.size(), encoding, kMaxXmlDepth) > kMaxXmlDepth)
        return false;
    document.Parse(text.c_str(), nullptr, encoding);
    return !document.Error();
}

} // namespace Tesk
