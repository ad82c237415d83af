/*
 * Pulls tokens from an XMLParser and turns them into typed setter calls on the PropertiesTarget.
 * Both entry points create the reader and go through ParseDocument, which finds the root and hands
 * over to ReadVariables; that in turn uses ReadElementText and ReadStringArray for nested content.
 * These share one reader, so each helper must consume exactly its own element. Failure is recorded
 * in mHasError, which decides the final result.
 */
#include "PropertiesParser.h"

#include "Buffer.h"
#include "PropertiesTarget.h"
#include "TextHelpers.h"
#include "XMLParser.h"

namespace Tesk
{

namespace
{

// A missing attribute and an empty one look the same to the caller.
std::string AttributeOf(const XMLToken& token, const char* name)
{
    const auto entry = token.mAttributes.find(name);
    return entry == token.mAttributes.end() ? std::string() : entry->second;
}

} // namespace

PropertiesParser::PropertiesParser(PropertiesTarget* app) : mApp(app) {}

PropertiesParser::~PropertiesParser() = default;

// Returns false every time so that callers can write "return SetError(...)". The first error wins,
// and nothing clears mHasError, so an object that has failed keeps reporting failure.
bool PropertiesParser::SetError(const std::string& text)
{
    if (mHasError)
        return false;
    mHasError = true;
    mErrorText = text;
    // The position comes from the live reader, so errors must be set before ParseDocument releases
    // it.
    if (mXMLParser != nullptr)
        mErrorText += mXMLParser->GetPositionText();
    return false;
}

bool PropertiesParser::NextToken(XMLToken& token)
{
    if (mXMLParser->NextToken(&token))
        return true;
    // A syntax error of the reader fails the parse: a broken file is never reported as read.
    if (mXMLParser->HasError())
        SetError(mXMLParser->GetErrorText());
    return false;
}

bool PropertiesParser::ParseFile(const std::string& path)
{
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->OpenFile(path);
    return ParseDocument();
}

bool PropertiesParser::ParseBuffer(Buffer* buffer)
{
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->SetWideSource(buffer->DecodeUtf8Text());
    return ParseDocument();
}

bool PropertiesParser::ParseDocument()
{
    if (mXMLParser->HasError())
    {
        SetError(mXMLParser->GetErrorText());
    }
    else
    {
        // Input that ends without a root element and without a reader error counts as success and
        // sets no property.
        XMLToken token;
        while (NextToken(token))
        {
            if (token.mKind == XMLTokenKind_Text)
            {
                SetError("Element Not Expected '" + token.mValue + "'");
                break;
            }
            if (token.mKind != XMLTokenKind_Start)
                continue;
            if (token.mValue != "variables")
            {
                SetError("Invalid Section '" + token.mValue + "'");
                break;
            }
            // The result can be ignored because an error is already held in mHasError. Only this
            // one root is read; what follows the loop's break is not examined.
            ReadVariables();
            break;
        }
    }
    mXMLParser.reset();
    return !mHasError;
}

bool PropertiesParser::ReadVariables()
{
    XMLToken token;
    while (NextToken(token))
    {
        if (token.mKind == XMLTokenKind_Text)
            return SetError("Element Not Expected '" + token.mValue + "'");
        // End tokens are skipped, including those of "string" elements and of the root, so reading
        // goes on until the input ends.
        if (token.mKind != XMLTokenKind_Start)
            continue;
        const std::string& name = token.mValue;
        // This kind carries its key in "name" and its value in "val"; the other kinds use "id" and
        // nested content.
        if (name == "string")
        {
            mApp->SetStringProperty(AttributeOf(token, "name"), WidenString(AttributeOf(token, "val")));
            continue;
        }
        const std::string id = AttributeOf(token, "id");
        if (name == "StringArray")
        {
            // The list is gathered in full before it is handed over, so an array with a bad item
            // adds nothing.
            std::vector<std::string> list;
            if (!ReadStringArray(list))
                return false;
            mApp->AddStringArrayProperty(id, list);
        }
        else if (name == "Boolean" || name == "Integer" || name == "Double")
        {
            std::string text;
            if (!ReadElementText(text))
                return false;
            if (name == "Boolean")
            {
                // Upper-casing makes the words case-insensitive; the error text therefore shows
                // the upper-case form.
                const std::string upper = StringToUpper(text);
                if (upper == "1" || upper == "YES" || upper == "ON" || upper == "TRUE")
                    mApp->SetBooleanProperty(id, true);
                else if (upper == "0" || upper == "NO" || upper == "OFF" || upper == "FALSE")
                    mApp->SetBooleanProperty(id, false);
                else
                    return SetError("Invalid Boolean Value: '" + upper + "'");
            }
            else if (name == "Integer")
            {
                int value = 0;
                // An element without text gives an empty string, which ParseInteger rejects, so an
                // empty Integer is an error.
                if (!ParseInteger(text, &value))
                    return SetError("Invalid Integer Value: '" + text + "'");
                mApp->SetIntegerProperty(id, value);
            }
            else
            {
                double value = 0;
                if (!ParseDouble(text, &value))
                    return SetError("Invalid Double Value: '" + text + "'");
                mApp->SetDoubleProperty(id, value);
            }
        }
        else
        {
            return SetError("Invalid Section '" + name + "'");
        }
    }
    return !mHasError;
}

// Reads up to and including the element's end token. No text leaves out empty, and with several
// text tokens the last one stays.
bool PropertiesParser::ReadElementText(std::string& out)
{
    out.clear();
    XMLToken token;
    while (NextToken(token))
    {
        if (token.mKind == XMLTokenKind_Text)
            out = token.mValue;
        else if (token.mKind == XMLTokenKind_End)
            return true;
        else if (token.mKind == XMLTokenKind_Start)
            return SetError("Unexpected Section: '" + token.mValue + "'");
    }
    return false;
}

bool PropertiesParser::ReadStringArray(std::vector<std::string>& out)
{
    out.clear();
    XMLToken token;
    while (NextToken(token))
    {
        if (token.mKind == XMLTokenKind_Start)
        {
            if (token.mValue != "String")
                return SetError("Invalid Section '" + token.mValue + "'");
            std::string text;
            // This call consumes the end token of the String item, so an end token seen by this
            // loop closes the array itself.
            if (!ReadElementText(text))
                return false;
            out.push_back(text);
        }
        else if (token.mKind == XMLTokenKind_Text)
        {
            return SetError("Element Not Expected '" + token.mValue + "'");
        }
        else if (token.mKind == XMLTokenKind_End)
        {
            return true;
        }
    }
    return false;
}

} // namespace Tesk
