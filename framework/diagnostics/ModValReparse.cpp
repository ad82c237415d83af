/*
 * Re-reads the source files that hold tagged values and puts the literals now written there into
 * the running program's records. ReparseModValues walks the files in use and hands each to
 * ReparseFile, a line-by-line lexer that steps over strings and comments and pairs tag calls with
 * the file's entries for that line. SetFromLiteral then parses the literal and fills the record's
 * data. The first failure shows a message box and ends the whole pass, so values stored before it
 * stay changed.
 */
#include "ModVal.h"

#include "AsciiClass.h"
#include "Paths.h"
#include "PlatformSystem.h"
#include "TextHelpers.h"
#include "TextModeReads.h"
#include "WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Tesk
{

namespace
{

// The longest line the reparse reads at once; a longer one is read as several lines.
constexpr int kMaxLine = 8192;

void ShowBox(const std::string& text, const char* caption, int type)
{
    Platform::GetWindowSystem().ShowMessageBox(nullptr, ToWideString(text), ToWideString(caption), type);
}

// Returns false so that a caller can report and leave in one statement. The format must contain
// both %s and %d, because replace throws when find returns npos.
bool Fail(const char* format, const std::string& path, int line)
{
    std::string formatted(format);
    formatted.replace(formatted.find("%s"), 2, path);
    formatted.replace(formatted.find("%d"), 2, std::to_string(line));
    ShowBox(formatted, "MODVAL ERROR", MB_ICONERROR);
    return false;
}

// '(' at p opens a tag call: M( or M1( to M9( not preceded by a letter.
bool IsTagCall(const char* line, size_t p)
{
    // The lower bounds on p keep the look back inside the line. In "x = M1(5)" p is 6, with '1' at
    // 5, 'M' at 4 and a space at 3, so it is a tag; "SUM(" is refused because of the U before the
    // M.
    if (p >= 2 && line[p - 1] == 'M' && !IsAsciiLetter(line[p - 2]))
        return true;
    return p >= 3 && line[p - 1] >= '1' && line[p - 1] <= '9' && line[p - 2] == 'M' &&
           !IsAsciiLetter(line[p - 3]);
}

struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};

enum class Lexeme
{
    Code,
    String,
    LineComment,
    BlockComment
};

// Parses the tag literal after a '(' and stores it into the record's data.
bool SetFromLiteral(ModValRecord* record, const char* literal, const std::string& path, int lineNumber)
{
    int intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
    bool parsed = ParseModValString(literal, &stringValue);
    if (!parsed && ParseModValInt(literal, &intValue))
    {
        // An integer literal in a floating-point tag reads as that number.
        doubleValue = intValue;
        parsed = true;
    }
    // The floating-point parser runs last, only for a literal that is neither a string nor an
    // integer.
    if (!parsed && !ParseModValDouble(&doubleValue, literal))
        return Fail("ERROR in %s on line %d.  Parsing Error.", path, lineNumber);
    // Nothing is stored before the literal has parsed, so a bad one leaves the record as it was. A
    // record that still needs registration gets its data from RegisterModVal. All three values are
    // then written: 7 gives integer 7, double 7.0 and an empty string.
    ModValData* data = record->mNeedsRegistration ? RegisterModVal(record) : record->mData;
    data->mIntValue = intValue;
    data->mDoubleValue = doubleValue;
    data->mStringValue = stringValue;
    data->mOverridden = true;
    return true;
}

bool ReparseFile(const std::string& path, ModValFile& file)
{
    std::unique_ptr<FILE, FileCloser> stream(fopen(path.c_str(), "r"));
    if (!stream)
    {
        ShowBox("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!", MB_ICONERROR);
        return false;
    }
    // The cursor only moves forward, so the entries must come in rising line order. Several tags
    // on one line are matched from left to right.
    auto cursor = file.mEntries.begin();
    Lexeme state = Lexeme::Code;
    int lineNumber = 1;
    char line[kMaxLine + 2];
    while (TextModeGetLine(line, sizeof(line), stream.get()))
    {
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\n')
            line[--length] = 0;
        // A closing backslash carries an open string or // comment over to the next line.
        bool endsInBackslash = length > 0 && line[length - 1] == '\\';
        if (state == Lexeme::LineComment)
        {
            // A continued comment line is comment throughout.
            if (!endsInBackslash)
                state = Lexeme::Code;
            ++lineNumber;
            continue;
        }
        for (size_t i = 0; i < length && state != Lexeme::LineComment; ++i)
        {
            char c = line[i];
            if (state == Lexeme::String)
            {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string. If the backslash closes the line, i passes length and the loop ends with
                // the string still open.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    state = Lexeme::Code;
                continue;
            }
            if (state == Lexeme::BlockComment)
            {
                // At the last character, line[i + 1] is the terminating zero, so looking ahead
                // stays within the text.
                if (c == '*' && line[i + 1] == '/')
                {
                    state = Lexeme::Code;
                    ++i;
                }
                continue;
            }
            if (c == '"')
            {
                state = Lexeme::String;
            }
            else if (c == '/' && line[i + 1] == '/')
            {
                // A comment that ends with its line needs no state: the rest is dropped and the
                // next line starts as code.
                if (!endsInBackslash)
                    break;
                state = Lexeme::LineComment;
            }
            else if (c == '/' && line[i + 1] == '*')
            {
                // The star that opens the comment may also close it: "/*/" is a whole comment.
                state = Lexeme::BlockComment;
            }
            else if (c == '(' && IsTagCall(line, i))
            {
                while (cursor != file.mEntries.end() && cursor->second.mLine < lineNumber)
                    ++cursor;
                if (cursor == file.mEntries.end() || cursor->second.mLine != lineNumber)
                    continue;
                ModValRecord* record = cursor->second.mRecord;
                ++cursor;
                if (!SetFromLiteral(record, line + i + 1, path, lineNumber))
                    return false;
            }
        }
        if (state == Lexeme::String && !endsInBackslash)
            return Fail("ERROR in %s on line %d: Error parsing quotes", path, lineNumber);
        ++lineNumber;
    }
    // The file ended inside an open string or comment; lineNumber is by now one past the last line
    // read.
    if (state == Lexeme::String)
        return Fail("ERROR in %s on line %d: Error parsing quotes", path, lineNumber);
    if (state == Lexeme::LineComment)
        return Fail("ERROR in %s on line %d: Error parsing c++ comment", path, lineNumber);
    if (state == Lexeme::BlockComment)
        return Fail("ERROR in %s on line %d: Error parsing c comment", path, lineNumber);
    return true;
}

} // namespace

// True only when at least one used file is newer than the last known write time and all used files
// were parsed without error.
bool ReparseModValues()
{
    // Zero means no baseline yet. The program file's own write time becomes the baseline, so
    // sources saved after it was written count as changed.
    if (gModValLastWriteTime == 0)
    {
        gModValLastWriteTime = GetFileWriteTime(Platform::GetProgramPath());
        ScanModValMemory();
    }
    bool changed = false;
    std::string files;
    for (auto& [path, file] : GetModValFiles())
    {
        if (!file.mUsed)
            continue;
        int64_t written = GetFileWriteTime(path);
        // The baseline rises to the newest time met. From 100, files written at 120 and 110 raise
        // it to 120 at the first, which is enough to set changed.
        if (written > gModValLastWriteTime)
        {
            gModValLastWriteTime = written;
            changed = true;
        }
        if (!files.empty())
            files += "\r\n  ";
        files += path;
        // A used file is parsed even if it is not newer; the times only decide between returning
        // true and showing the warning.
        if (!ReparseFile(path, file))
            return false;
    }
    if (changed)
        return true;
    if (files.empty())
        files = "none";
    ShowBox("WARNING: No file changes detected.  Files parsed: \r\n  " + files, "MODVAL WARNING!",
            MB_ICONWARNING);
    return false;
}

} // namespace Tesk
