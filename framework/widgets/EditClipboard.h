#pragma once
// The clipboard as the edit field uses it. The application installs the one the window service
// offers; with none installed, copies go nowhere and pastes find nothing.

#include <string>

namespace Tesk
{

class EditClipboard
{
public:
    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;

protected:
    ~EditClipboard() = default;
};

// The installed clipboard, or null; not owned.
EditClipboard* GetEditClipboard();
void SetEditClipboard(EditClipboard* clipboard);

} // namespace Tesk
