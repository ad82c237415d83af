#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class Buffer;
class PropertiesTarget;
class XMLParser;
struct XMLToken;

// Reads a properties document (root "variables") into the application's property maps. Stops at the
// first error, whose text carries the line and the file name; values stored before it stay.
class PropertiesParser
{
public:
    explicit PropertiesParser(PropertiesTarget* app);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    bool ParseFile(const std::string& path);
    bool ParseBuffer(Buffer* buffer);
    std::string GetErrorText() const { return mErrorText; }

private:
    bool ParseDocument();
    bool ReadVariables();
    bool ReadStringArray(std::vector<std::string>& out);
    bool ReadElementText(std::string& out);
    bool SetError(const std::string& text);
    // The next token; false at the end of input, and on a reader error, which becomes the error.
    bool NextToken(XMLToken& token);

    PropertiesTarget* mApp;
    std::unique_ptr<XMLParser> mXMLParser;
    std::string mErrorText;
    bool mHasError = false;
};

} // namespace Tesk
