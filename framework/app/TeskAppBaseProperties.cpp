/*
 * Keeps the application's named settings in one map per value type and fills them from a
 * properties file. LoadProperties reads the file, checks its signature if asked, and hands the
 * buffer to a PropertiesParser built on this application; the setters named with Property pass
 * their values on to the plain setters. Reading an unknown id is no error: the getters return the
 * caller's fallback, or an empty, false or zero value. An id is looked up per type, so the same id
 * can hold an integer and a string side by side.
 */
#include "PropertiesParser.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

namespace Tesk
{

void TeskAppBase::SetString(const std::string& id, const std::wstring& text)
{
    mStringProperties[id] = text;
}

void TeskAppBase::SetBoolean(const std::string& id, bool value)
{
    mBooleanProperties[id] = value;
}

void TeskAppBase::SetInteger(const std::string& id, int value)
{
    mIntegerProperties[id] = value;
}

void TeskAppBase::SetDouble(const std::string& id, double value)
{
    mDoubleProperties[id] = value;
}

std::string TeskAppBase::GetString(const std::string& id)
{
    auto it = mStringProperties.find(id);
    // Text is stored wide and converted to a narrow string on each read.
    return it != mStringProperties.end() ? FromWideString(it->second) : std::string();
}

std::string TeskAppBase::GetStringOrDefault(const std::string& id, const std::string& fallback)
{
    auto it = mStringProperties.find(id);
    return it != mStringProperties.end() ? FromWideString(it->second) : fallback;
}

bool TeskAppBase::GetBoolean(const std::string& id)
{
    return GetBoolean(id, false);
}

bool TeskAppBase::GetBoolean(const std::string& id, bool fallback)
{
    auto it = mBooleanProperties.find(id);
    return it != mBooleanProperties.end() ? it->second : fallback;
}

int TeskAppBase::GetInteger(const std::string& id)
{
    return GetInteger(id, 0);
}

int TeskAppBase::GetInteger(const std::string& id, int fallback)
{
    auto it = mIntegerProperties.find(id);
    return it != mIntegerProperties.end() ? it->second : fallback;
}

double TeskAppBase::GetDouble(const std::string& id)
{
    return GetDouble(id, 0.0);
}

double TeskAppBase::GetDouble(const std::string& id, double fallback)
{
    auto it = mDoubleProperties.find(id);
    return it != mDoubleProperties.end() ? it->second : fallback;
}

std::vector<std::string> TeskAppBase::GetStringArray(const std::string& id)
{
    auto it = mStringArrayProperties.find(id);
    // The list is returned by value, and an unknown id looks the same to the caller as a stored
    // empty list.
    return it != mStringArrayProperties.end() ? it->second : std::vector<std::string>();
}

void TeskAppBase::SetStringProperty(const std::string& id, const std::wstring& text)
{
    SetString(id, text);
}

void TeskAppBase::SetBooleanProperty(const std::string& id, bool value)
{
    SetBoolean(id, value);
}

void TeskAppBase::SetIntegerProperty(const std::string& id, int value)
{
    SetInteger(id, value);
}

void TeskAppBase::SetDoubleProperty(const std::string& id, double value)
{
    SetDouble(id, value);
}

void TeskAppBase::AddStringArrayProperty(const std::string& id, const std::vector<std::string>& list)
{
    // Unlike the other setters, emplace keeps a list already stored under id, so the first one
    // added wins.
    mStringArrayProperties.emplace(id, list);
}

bool TeskAppBase::LoadProperties(const std::string& path, bool required, bool checkSignature)
{
    Buffer buffer;
    if (!ReadBufferFromFile(path, buffer))
    {
        // An optional file that cannot be read counts as success and leaves the properties as they
        // were.
        if (!required)
            return true;
        // The message is itself looked up as a property, so the fallback text is needed when the
        // file that would define it cannot be opened.
        PopupA(GetStringOrDefault("UNABLE_OPEN_PROPERTIES", "Unable to open properties file ") + path);
        return false;
    }
    if (checkSignature && !CheckSignature(buffer, path))
    {
        PopupA(GetStringOrDefault("PROPERTIES_SIG_FAILED", "Signature check failed on ") + path + "'");
        return false;
    }
    PropertiesParser parser(this);
    if (!parser.ParseBuffer(&buffer))
    {
        PopupA(parser.GetErrorText());
        return false;
    }
    return true;
}

bool TeskAppBase::LoadDefaultProperties()
{
    return LoadProperties("properties\\default.xml", true, false);
}

} // namespace Tesk
