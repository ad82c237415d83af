#pragma once

#include <string>

namespace Tesk
{

// What an edit field tells its owner, and the owner's vetoes over keys, characters and edits.
class EditListener
{
public:
    virtual void TextEntered(int id, const std::string& text) { (void)id, (void)text; }
    virtual bool FilterKey(int id, int keyCode)
    {
        (void)id, (void)keyCode;
        return true;
    }
    virtual bool FilterChar(int id, char ch)
    {
        (void)id, (void)ch;
        return true;
    }
    virtual bool FilterText(int id, const std::string& text)
    {
        (void)id, (void)text;
        return true;
    }

protected:
    ~EditListener() = default;
};

} // namespace Tesk
