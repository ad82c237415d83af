#pragma once
// The two small modal dialogs of demo playback. They cannot be game widgets, since playback ignores
// live input; a backend shows them in its own way. Without a display they are prompts on a terminal.
//
//   ChooseItem(owner, caption, items)   the index of the item picked, or -1 when closed
//   EditText(owner, caption, text)      `text` is shown for editing; true (with the new text) on Ok,
//                                       false on Cancel or close
//   GetPlaybackDialogs()                the backend in use; a terminal on standard input and error
//                                       output until another is installed
//   SetPlaybackDialogs(dialogs)         installs one (not owned); null goes back to the default

#include <iosfwd>
#include <string>
#include <vector>

#include "WindowTypes.h"

namespace Platform
{

class PlaybackDialogs
{
public:
    virtual ~PlaybackDialogs() = default;
    virtual int ChooseItem(HWND owner, const std::string& caption, const std::vector<std::string>& items) = 0;
    virtual bool EditText(HWND owner, const std::string& caption, std::string& text) = 0;
};

// Numbered items and a prompt for the number; an empty line or the end of input closes. The text
// prompt shows the current text in brackets; an empty line keeps it, the end of input cancels.
// Lines longer than `maxLine` characters are cut there.
class TerminalPlaybackDialogs : public PlaybackDialogs
{
public:
    TerminalPlaybackDialogs(std::istream& in, std::ostream& out, size_t maxLine = 500);
    int ChooseItem(HWND owner, const std::string& caption, const std::vector<std::string>& items) override;
    bool EditText(HWND owner, const std::string& caption, std::string& text) override;

private:
    bool ReadLine(std::string& line);

    std::istream& mIn;
    std::ostream& mOut;
    size_t mMaxLine;
};

PlaybackDialogs& GetPlaybackDialogs();
void SetPlaybackDialogs(PlaybackDialogs* dialogs);

} // namespace Platform
