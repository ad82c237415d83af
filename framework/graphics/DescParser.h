#pragma once

#include "DataElement.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Tesk
{

// Reads the descriptor command language: commands of words, quoted strings and parenthesised
// lists, with named values (defines). Subclasses interpret the commands.
class DescParser
{
public:
    enum
    {
        CMDSEP_SEMICOLON = 1,
        CMDSEP_NO_INDENT = 2
    };
    static constexpr int kMaxListDepth = 64;
    // Bounds on what defines can build from each other: one value's nodes and all defines' nodes.
    static constexpr std::size_t kMaxValueElements = 1 << 16;
    static constexpr std::size_t kMaxDefinedElements = 1 << 20;

    int mCmdSep = CMDSEP_SEMICOLON;
    std::string mError;
    int mCurrentLineNum = 0;
    std::string mCurrentLine;
    std::map<std::string, DataElement*> mDefineMap; // upper-case names; values owned

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser();

    virtual bool Error(const std::string& message);
    virtual DataElement* FindDefine(const std::string& name);
    virtual bool HandleCommand(ListDataElement& command) = 0;

    bool LoadDescriptor(const std::string& path);
    bool HandleLine(const std::string& text);
    bool ParseToList(const std::string& text, ListDataElement* out, bool expectListEnd, int* pos);

    static bool IsImmediate(const std::string& token);
    static std::string Unquote(const std::string& text);
    static std::string DataElementToString(const DataElement& element);
    bool Dereference(const ListDataElement& in, ListDataElement* out);

    bool DataToString(DataElement* source, std::string* out);
    bool DataToInt(DataElement* source, int* out);
    bool DataToList(DataElement* source, ListDataElement* out);
    bool DataToStringVector(DataElement* source, std::vector<std::string>* out);
    bool DataToIntVector(DataElement* source, std::vector<int>* out);
    bool DataToDoubleVector(DataElement* source, std::vector<double>* out);

    // Stores value (taking it) under the upper-cased name, replacing any earlier one; past the
    // bound on all defines' size the value is freed and the error reported.
    bool SetDefine(const std::string& name, DataElement* value);
    void RemoveDefine(const std::string& name);

private:
    int mListDepth = 0;
    std::size_t mDefinedElements = 0;

    bool DereferenceAt(const ListDataElement& in, ListDataElement* out, int depth, std::size_t* elements);
};

} // namespace Tesk
