/*
 * Asks for a list choice or a text on a pair of streams, behind an interface whose backend can be
 * swapped. Both prompts read through ReadLine, whose return value tells the end of input from an
 * empty line. Only the address of an installed backend is kept, so it must be uninstalled before
 * it is destroyed.
 */
#include "PlaybackDialogs.h"

#include <iostream>

namespace Platform
{

namespace
{

PlaybackDialogs* gInstalled = nullptr;

} // namespace

TerminalPlaybackDialogs::TerminalPlaybackDialogs(std::istream& in, std::ostream& out, size_t maxLine)
    : mIn(in), mOut(out), mMaxLine(maxLine)
{
}

// Reads one line a character at a time, so that a line without end costs no more than maxLine.
bool TerminalPlaybackDialogs::ReadLine(std::string& line)
{
    line.clear();
    std::streambuf* source = mIn.rdbuf();
    if (source == nullptr)
        return false;
    bool any = false;
    for (;;)
    {
        int c = source->sbumpc();
        // A last line without a newline still counts: "ab" and then the end gives true, and the
        // next read gives false.
        if (c == std::char_traits<char>::eof())
            return any;
        any = true;
        if (c == '\n')
            break;
        // Characters past the limit are still consumed, so they cannot turn up as the next answer.
        if (c != '\r' && line.size() < mMaxLine)
            line.push_back(static_cast<char>(c));
    }
    return true;
}

int TerminalPlaybackDialogs::ChooseItem(HWND, const std::string& caption,
                                        const std::vector<std::string>& items)
{
    mOut << caption << "\n";
    for (size_t i = 0; i < items.size(); ++i)
        mOut << "  " << (i + 1) << ". " << items[i] << "\n";
    std::string line;
    for (;;)
    {
        mOut << "Number (empty to close): " << std::flush;
        if (!ReadLine(line) || line.empty())
            return -1;
        size_t number = 0;
        size_t digits = 0;
        // The bound on number ends the loop before a long row of digits can overflow: with 5
        // items, "123" stops at 12 with a digit left over, and the prompt is repeated.
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && number <= items.size())
            number = number * 10 + static_cast<size_t>(line[digits++] - '0');
        if (digits == line.size() && number >= 1 && number <= items.size())
            return static_cast<int>(number - 1);
    }
}

bool TerminalPlaybackDialogs::EditText(HWND, const std::string& caption, std::string& text)
{
    mOut << caption << " [" << text << "]: " << std::flush;
    std::string line;
    if (!ReadLine(line))
        return false;
    if (!line.empty())
        text = line;
    return true;
}

PlaybackDialogs& GetPlaybackDialogs()
{
    static TerminalPlaybackDialogs terminal(std::cin, std::cerr);
    return gInstalled != nullptr ? *gInstalled : terminal;
}

void SetPlaybackDialogs(PlaybackDialogs* dialogs)
{
    gInstalled = dialogs;
}

} // namespace Platform
