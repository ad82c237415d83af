#pragma once
// The property maps a PropertiesParser fills. The application object implements this interface over
// its maps: the four setters forward to SetString, SetBoolean, SetInteger and SetDouble (insert or
// replace); AddStringArrayProperty inserts into the string-list map only when the id is not present
// yet, so that the first list read under an id stays.

#include <string>
#include <vector>

namespace Tesk
{

class PropertiesTarget
{
public:
    virtual void SetStringProperty(const std::string& id, const std::wstring& text) = 0;
    virtual void SetBooleanProperty(const std::string& id, bool value) = 0;
    virtual void SetIntegerProperty(const std::string& id, int value) = 0;
    virtual void SetDoubleProperty(const std::string& id, double value) = 0;
    virtual void AddStringArrayProperty(const std::string& id, const std::vector<std::string>& list) = 0;

protected:
    ~PropertiesTarget() = default;
};

} // namespace Tesk
