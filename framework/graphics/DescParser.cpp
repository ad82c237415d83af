/*
 * Turns descriptor text into commands and resolves the named values they use. LoadDescriptor cuts
 * a file into command texts, HandleLine has ParseToList build a tree of words and lists from each,
 * and HandleCommand in a subclass acts on it. Arguments are then read through the DataTo
 * functions, which look names up in mDefineMap. SetDefine and RemoveDefine change that map and
 * keep mDefinedElements in step with it. Words keep their quotes after parsing, because the quotes
 * tell a literal from a name.
 */
#include "DescParser.h"

#include "PakFile.h"
#include "TextHelpers.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// LoadDescriptor drops carriage returns, so they are not listed here.
bool IsSeparator(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == ',';
}

std::string UnableToDereference(const std::string& name)
{
    return "Unable to Dereference \"" + name + "\"";
}

const char kTooDeep[] = "Value Nested Too Deeply";
const char kTooLarge[] = "Value Too Large";

struct ValueShape
{
    int depth = 0; // lists around the deepest word
    std::size_t elements = 0;
};

// Values held here are bounded when they are made, so this recursion is too.
ValueShape ShapeOf(const DataElement& value)
{
    // The value (1, (2, 3)) has depth 2 and 5 elements: three words and two lists. An empty list
    // has depth 1 and counts as one element.
    ValueShape shape{0, 1};
    if (!value.mIsList)
        return shape;
    int deepest = 0;
    for (const DataElement* element : static_cast<const ListDataElement&>(value).mElementVector)
    {
        const ValueShape inner = ShapeOf(*element);
        deepest = std::max(deepest, inner.depth);
        shape.elements += inner.elements;
    }
    shape.depth = deepest + 1;
    return shape;
}

} // namespace

DescParser::~DescParser()
{
    for (auto& entry : mDefineMap)
        delete entry.second;
}

// Returns false so that a failing caller can report and leave in one statement.
bool DescParser::Error(const std::string& message)
{
    mError = message;
    return false;
}

DataElement* DescParser::FindDefine(const std::string& name)
{
    const auto found = mDefineMap.find(StringToUpper(name));
    return found != mDefineMap.end() ? found->second : nullptr;
}

bool DescParser::SetDefine(const std::string& name, DataElement* value)
{
    // The earlier value goes first, so its elements are free for the new one to use; if the new
    // value is then rejected, the name is left undefined. value must not be the pointer already
    // stored under name, because this call would delete it.
    RemoveDefine(name);
    const std::size_t elements = ShapeOf(*value).elements;
    // The subtraction cannot wrap: this test guards the only place where mDefinedElements grows,
    // so it stays within the limit.
    if (elements > kMaxDefinedElements - mDefinedElements)
    {
        delete value;
        return Error(kTooLarge);
    }
    mDefinedElements += elements;
    mDefineMap[StringToUpper(name)] = value;
    return true;
}

void DescParser::RemoveDefine(const std::string& name)
{
    const auto found = mDefineMap.find(StringToUpper(name));
    if (found == mDefineMap.end())
        return;
    // The size is counted again from the tree, so a stored value must not change size after
    // SetDefine or the total will drift.
    mDefinedElements -= ShapeOf(*found->second).elements;
    delete found->second;
    mDefineMap.erase(found);
}

// Collects a command's text in mCurrentLine character by character and runs each command as soon
// as it ends. The first command that fails stops the reading. A file that cannot be opened gives
// false without a call to Error.
bool DescParser::LoadDescriptor(const std::string& path)
{
    mError.clear();
    mCurrentLineNum = 0;
    int lineCounter = 0;
    PakFileHandle* file = PakFileOpen(path.c_str(), "r");
    if (file == nullptr)
        return false;

    bool failed = false;
    bool atEnd = false;
    // A character that was read but belongs to the next command; -1 means none. The loop condition
    // tests it too, or a character held at the very end of the file would be lost.
    int held = -1;
    while (!failed && !atEnd && (held >= 0 || !PakFileAtEnd(file)))
    {
        bool atLineStart = true, inSingle = false, inDouble = false, escape = false, indentSeen = false;
        bool inComment = false;
        mCurrentLine.clear();
        // Puts back a backslash held in escape, so that ParseToList sees the pair, and notes the
        // 1-based line of the command's first kept character.
        const auto write = [&](char ch) {
            if (escape)
            {
                mCurrentLine += '\\';
                escape = false;
            }
            if (mCurrentLine.empty())
                mCurrentLineNum = lineCounter + 1;
            mCurrentLine += ch;
        };
        for (;;)
        {
            int c = held;
            held = -1;
            if (c < 0)
                c = PakFileGetChar(file);
            if (c == -1)
            {
                atEnd = true;
                break;
            }
            const char ch = static_cast<char>(c);
            if (ch == '\r')
                continue;
            // Counted before anything is skipped, so blank and comment lines are included in
            // reported line numbers.
            if (ch == '\n')
                ++lineCounter;
            if (atLineStart)
            {
                if (ch == ' ' || ch == '\t')
                    indentSeen = true;
                if (ch == ' ' || ch == '\t' || ch == '\n')
                    continue;
                // In this mode a command runs on over indented lines and ends where a line starts
                // in the first column. That first character is held and opens the next command.
                if ((mCmdSep & CMDSEP_NO_INDENT) && !indentSeen && !mCurrentLine.empty())
                {
                    held = c;
                    break;
                }
                // atLineStart is also true just after a separating semicolon, so a # there starts
                // a comment as well.
                if (ch == '#')
                    inComment = true;
                atLineStart = false;
            }
            if (ch == '\n')
            {
                indentSeen = false;
                atLineStart = true;
                // A comment's newline is dropped with it. The newline of an ordinary line is
                // written, and outside quotes it separates words.
                if (inComment)
                {
                    inComment = false;
                    continue;
                }
            }
            else if (inComment)
                continue;

            const bool inQuotes = inSingle || inDouble;
            // Inside quotes a backslash waits in escape for the next character. A pair of them is
            // copied as two, because ParseToList does the actual unescaping.
            if (ch == '\\' && inQuotes)
            {
                if (escape)
                {
                    mCurrentLine += "\\\\";
                    escape = false;
                }
                else
                    escape = true;
                continue;
            }
            if ((ch == '\'' && !inDouble) || (ch == '"' && !inSingle))
            {
                // An escaped quote does not change the quote state, so 'it\'s' stays one string.
                if (!escape)
                    (ch == '\'' ? inSingle : inDouble) = !(ch == '\'' ? inSingle : inDouble);
                write(ch);
                continue;
            }
            if (ch == ';' && !inQuotes && (mCmdSep & CMDSEP_SEMICOLON))
                break;
            write(ch);
        }
        // Text left at the end of the file without a separator is still run as a command.
        if (!mCurrentLine.empty() && !HandleLine(mCurrentLine))
            failed = true;
        mCurrentLine.clear();
    }
    // Cleared so that an error raised after loading is not tied to the last command.
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    PakFileClose(file);
    return !failed;
}

// Text without words counts as success, so doubled separators are harmless. HandleCommand can rely
// on element 0 being a word.
bool DescParser::HandleLine(const std::string& text)
{
    ListDataElement command;
    int pos = 0;
    if (!ParseToList(text, &command, false, &pos))
        return false;
    if (command.mElementVector.empty())
        return true;
    if (command.mElementVector[0]->mIsList)
        return Error("Missing Command");
    return HandleCommand(command);
}

// Reads from *pos and adds words and lists to out, which owns them even when parsing fails. An
// opening parenthesis recurses with expectListEnd set, and the shared pos lets the outer call go
// on after the matching one. For a (b, c), out receives the word a and a list of two words. A null
// pos means starting at 0.
bool DescParser::ParseToList(const std::string& text, ListDataElement* out, bool expectListEnd, int* pos)
{
    int localPos = 0;
    if (pos == nullptr)
        pos = &localPos;
    bool inSingle = false, inDouble = false, escape = false;
    SingleDataElement* word = nullptr;
    // A word enters out with its first character, so parsed words are never empty and need no
    // cleanup on error.
    const auto append = [&](char ch) {
        if (word == nullptr)
        {
            word = new SingleDataElement;
            out->mElementVector.push_back(word);
        }
        word->mString += ch;
    };
    const int size = static_cast<int>(text.size());
    while (*pos >= 0 && *pos < size)
    {
        const char ch = text[*pos];
        ++*pos;
        // The backslash itself was dropped; the character after it joins the word whatever it is,
        // even a quote or a separator.
        if (escape)
        {
            escape = false;
            append(ch);
        }
        else if (ch == '\'' && !inDouble)
        {
            inSingle = !inSingle;
            append(ch);
        }
        else if (ch == '"' && !inSingle)
        {
            inDouble = !inDouble;
            append(ch);
        }
        else if (ch == '\\')
            escape = true;
        else if (inSingle || inDouble)
            append(ch);
        else if (ch == ')')
        {
            if (expectListEnd)
                return true;
            return Error("Unexpected List End");
        }
        else if (ch == '(')
        {
            // A list must be set apart from the word before it: a (b) parses, a(b) fails.
            if (word != nullptr)
                return Error("Unexpected List Start");
            // Nesting is bounded so that hostile input cannot exhaust the stack.
            if (mListDepth >= kMaxListDepth)
                return Error("Unterminated List");
            auto* list = new ListDataElement;
            ++mListDepth;
            const bool ok = ParseToList(text, list, true, pos);
            // Lowered before the result is tested, so a failed parse leaves the depth right for
            // the next command.
            --mListDepth;
            if (!ok)
            {
                delete list;
                return false;
            }
            out->mElementVector.push_back(list);
        }
        else if (IsSeparator(ch))
            word = nullptr;
        else
            append(ch);
    }
    if (inSingle)
        return Error("Unterminated Single Quotes");
    if (inDouble)
        return Error("Unterminated Double Quotes");
    if (expectListEnd)
        return Error("Unterminated List");
    return true;
}

// Decides by the first character alone, so -x is a literal too and Dereference will not look it
// up.
bool DescParser::IsImmediate(const std::string& token)
{
    if (token.empty())
        return false;
    const char ch = token[0];
    return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '\'' || ch == '"';
}

// A quote mark is dropped unless the character before it is the same mark, so 'a''b' becomes a'b.
// Text that does not begin with a quote is returned unchanged.
std::string DescParser::Unquote(const std::string& text)
{
    if (text.empty() || (text[0] != '\'' && text[0] != '"'))
        return text;
    const char quote = text[0];
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != quote || (i > 0 && text[i - 1] == quote))
            result += text[i];
    return result;
}

std::string DescParser::DataElementToString(const DataElement& element)
{
    if (!element.mIsList)
        return static_cast<const SingleDataElement&>(element).mString;
    const auto& list = static_cast<const ListDataElement&>(element);
    std::string result = "(";
    for (std::size_t i = 0; i < list.mElementVector.size(); ++i)
    {
        if (i > 0)
            result += ", ";
        result += DataElementToString(*list.mElementVector[i]);
    }
    return result + ")";
}

bool DescParser::Dereference(const ListDataElement& in, ListDataElement* out)
{
    // Starts at 1 because the outer list is itself an element of the result.
    std::size_t elements = 1;
    return DereferenceAt(in, out, 1, &elements);
}

// depth counts the lists around in's elements, elements the nodes of the whole result so far.
bool DescParser::DereferenceAt(const ListDataElement& in, ListDataElement* out, int depth,
                               std::size_t* elements)
{
    out->Clear();
    for (const DataElement* element : in.mElementVector)
    {
        if (++*elements > kMaxValueElements)
            return Error(kTooLarge);
        if (element->mIsList)
        {
            if (depth >= kMaxListDepth)
                return Error(kTooDeep);
            auto* list = new ListDataElement;
            // Attached before the recursion, so that out owns the list if the recursion fails.
            out->mElementVector.push_back(list);
            if (!DereferenceAt(static_cast<const ListDataElement&>(*element), list, depth + 1, elements))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement*>(element)->mString;
        // An empty word is left out of the result, so its count is taken back.
        if (text.empty())
        {
            --*elements;
            continue;
        }
        // A quoted word is never looked up here, so "abc" gives abc even when ABC is defined.
        if (text[0] == '\'' || text[0] == '"')
            out->mElementVector.push_back(new SingleDataElement(Unquote(text)));
        else if (IsImmediate(text))
            out->mElementVector.push_back(new SingleDataElement(text));
        else
        {
            const auto found = mDefineMap.find(StringToUpper(text));
            if (found == mDefineMap.end())
                return Error(UnableToDereference(text));
            // The define is measured before it is copied. At depth 1 a define of depth 63 still
            // fits and one of depth 64 does not. The word itself was already counted, so one
            // element is taken off the define's count.
            const ValueShape shape = ShapeOf(*found->second);
            if (depth + shape.depth > kMaxListDepth)
                return Error(kTooDeep);
            *elements += shape.elements - 1;
            if (*elements > kMaxValueElements)
                return Error(kTooLarge);
            out->mElementVector.push_back(found->second->Duplicate());
        }
    }
    return true;
}

// A word that names a define gives that define's value; any other word stands for itself. Both are
// unquoted, since a define holding a single word may still carry its quotes. A list gives false
// without a call to Error, which leaves the report to the caller.
bool DescParser::DataToString(DataElement* source, std::string* out)
{
    out->clear();
    if (source->mIsList)
        return false;
    const std::string& text = static_cast<SingleDataElement*>(source)->mString;
    if (const DataElement* define = FindDefine(text))
    {
        if (define->mIsList)
            return false;
        *out = Unquote(static_cast<const SingleDataElement*>(define)->mString);
        return true;
    }
    *out = Unquote(text);
    return true;
}

bool DescParser::DataToInt(DataElement* source, int* out)
{
    *out = 0;
    std::string text;
    return DataToString(source, &text) && ParseInteger(text, out);
}

// A list written in the command is resolved now. A define is copied as it stands, because lists
// are already resolved when they are defined.
bool DescParser::DataToList(DataElement* source, ListDataElement* out)
{
    if (source->mIsList)
        return Dereference(*static_cast<ListDataElement*>(source), out);
    const DataElement* define = FindDefine(static_cast<SingleDataElement*>(source)->mString);
    if (define == nullptr || !define->mIsList)
        return false;
    *out = *static_cast<const ListDataElement*>(define);
    return true;
}

bool DescParser::DataToStringVector(DataElement* source, std::vector<std::string>* out)
{
    out->clear();
    ListDataElement list;
    if (source->mIsList)
    {
        if (!Dereference(*static_cast<ListDataElement*>(source), &list))
            return false;
    }
    else
    {
        const std::string& name = static_cast<SingleDataElement*>(source)->mString;
        const DataElement* define = FindDefine(name);
        // A bare word cannot stand for a list by itself, so an unknown name is an error here,
        // unlike in DataToString.
        if (define == nullptr)
            return Error(UnableToDereference(name));
        if (!define->mIsList)
            return false;
        list = *static_cast<const ListDataElement*>(define);
    }
    // Only a flat list converts; a nested one empties out and fails. The words need no unquoting
    // because Dereference has done it.
    for (const DataElement* element : list.mElementVector)
    {
        if (element->mIsList)
        {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElement*>(element)->mString);
    }
    return true;
}

bool DescParser::DataToIntVector(DataElement* source, std::vector<int>* out)
{
    out->clear();
    std::vector<std::string> strings;
    if (!DataToStringVector(source, &strings))
        return false;
    for (const std::string& text : strings)
    {
        int value = 0;
        // Numbers converted before a bad one stay in out, so callers must check the result before
        // using it.
        if (!ParseInteger(text, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

bool DescParser::DataToDoubleVector(DataElement* source, std::vector<double>* out)
{
    out->clear();
    std::vector<std::string> strings;
    if (!DataToStringVector(source, &strings))
        return false;
    for (const std::string& text : strings)
    {
        double value = 0;
        if (!ParseDouble(text, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

} // namespace Tesk
