// Command line and single instance.
#include <cctype>
#include <set>

#include "CommandLine.h"
#include "DemoNames.h"
#include "FolderSearch.h"
#include "InstanceLock.h"
#include "PlatformFiles.h"
#include "PlatformSystem.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

// The number of a file named base + number + ".dmo" (the number as read by "%d": blanks, a sign,
// digits); false when no number follows the base.
bool DemoFileNumber(const std::string& fileName, const std::string& base, int* number)
{
    // The size test comes first, so a name that is just the base, with nothing after it, is turned
    // down too.
    if (fileName.size() <= base.size() || fileName.compare(0, base.size(), base) != 0)
        return false;
    std::string rest = fileName.substr(base.size());
    size_t i = 0;
    // The cast matters because isspace and isdigit are undefined for negative char values, which
    // file names with non-ASCII letters can hold.
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i])))
        ++i;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+'))
        ++i;
    // Zero is a valid number, so a missing one has to be found here and not from the parsed
    // result. With base "demo", "demo12.dmo" leaves "12.dmo" and gives 12, while "demolition.dmo"
    // leaves "lition.dmo" and is turned down.
    if (i >= rest.size() || !std::isdigit(static_cast<unsigned char>(rest[i])))
        return false;
    *number = LeadingNumber(rest);
    return true;
}

// The numbered file's name; built by appending rather than through a format, since the prefix may
// hold '%'.
std::string NumberedDemoName(const std::string& prefix, int number)
{
    return prefix + std::to_string(number) + ".dmo";
}

} // namespace

// Cuts the program's own path off the front and hands the rest to ParseCommandLineArgs. For a
// quoted path the cut is at its closing quote, so blanks inside the path do no harm.
void TeskAppBase::ParseCommandLine()
{
    std::string line = Platform::GetCommandLine();
    mCommandLineParsed = true;
    if (!line.empty() && line[0] == '"')
    {
        size_t close = line.find('"', 1);
        // A path whose quote never closes leaves nothing to parse, yet the line already counts as
        // parsed.
        if (close == std::string::npos)
            return;
        line.erase(0, close + 1);
    }
    size_t blank = line.find(' ');
    ParseCommandLineArgs(blank == std::string::npos ? std::string() : line.substr(blank + 1));
}

// Splits the arguments in one pass and sends each finished name and value to
// HandleCommandLineParam. A blank outside quotes or a closing quote ends an item, so
// -changedir="C:\My Games" gives the name -changedir and the value C:\My Games.
void TeskAppBase::ParseCommandLineArgs(const std::string& args)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool inValue = false;
    auto finishItem = [&]() {
        // Empty items are normal: the blank after a closing quote, or a run of blanks, ends an
        // item with no name.
        if (!name.empty())
            HandleCommandLineParam(name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    for (char c : args)
    {
        if (c == '"')
        {
            inQuotes = !inQuotes;
            if (!inQuotes)
                finishItem();
        }
        else if (c == ' ' && !inQuotes)
            finishItem();
        else if (c == '=')
            inValue = true;
        else if (inValue)
            value += c;
        else
            name += c;
    }
    // The last item has no blank after it, so it is finished here.
    finishItem();
}

// Parameters take effect in the order given, so of several play or record switches the last one
// wins, and a later -demofile replaces a numbered name.
void TeskAppBase::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    if (name == "-play")
    {
        mPlayingDemo = true;
        mRecordingDemo = false;
    }
    else if (name == "-recnum")
    {
        // Numbered demo files are searched, pruned and named in the one folder they are written
        // to, fixed now, before the working folder may change.
        std::string numberedPrefix = PlaceDemoName(mDemoPrefix);
        int keep = LeadingNumber(value);
        if (keep <= 0)
            keep = 5;
        // With -recnum=3 and files 4, 5 and 6, file 4 is deleted, 6 is returned and the new
        // recording is 7, which leaves three.
        int newest = GetNextDemoNumber(numberedPrefix, keep, true);
        mDemoFileName = NumberedDemoName(numberedPrefix, newest + 1);
        mRecordingDemo = true;
        mPlayingDemo = false;
    }
    else if (name == "-playnum")
    {
        std::string numberedPrefix = PlaceDemoName(mDemoPrefix);
        // The value counts back from the newest and 1 is the newest itself: with 7 as the newest,
        // -playnum=2 plays 6.
        int back = LeadingNumber(value) - 1;
        if (back < 0)
            back = 0;
        int newest = GetNextDemoNumber(numberedPrefix, back, false);
        mDemoFileName = NumberedDemoName(numberedPrefix, newest - back);
        mRecordingDemo = false;
        mPlayingDemo = true;
    }
    else if (name == "-record")
    {
        mRecordingDemo = true;
        mPlayingDemo = false;
    }
    else if (name == "-demofile")
        mDemoFileName = PlaceDemoName(value);
    else if (name == "-screensaver")
        mIsScreenSaver = true;
    else if (name == "-changedir")
        mStartFolder = value;
    else
    {
        PopupA(GetStringOrDefault("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
        DoExit(0);
    }
}

// Returns the highest number in use, or 0 when there is none; the caller adds one for a new file.
// The keep count matters only when deleteOldest is set.
int TeskAppBase::GetNextDemoNumber(const std::string& prefix, int keep, bool deleteOldest)
{
    size_t slash = prefix.find_last_of("\\/");
    // The folder keeps its slash, and the base is what follows, because the search reports file
    // names without their folder.
    std::string folder = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
    std::string base = prefix.substr(folder.size());

    std::set<int> numbers;
    Platform::FolderSearch search;
    WIN32_FIND_DATAA found;
    if (search.First(prefix + "*.dmo", &found))
    {
        do
        {
            int number = 0;
            if (DemoFileNumber(found.cFileName, base, &number))
                numbers.insert(number);
        } while (search.Next(&found));
    }
    // Room is made for the file about to be written, hence keep - 1. At most one file goes per
    // call. The set still holds the deleted number, so numbering goes on from it even if it was
    // the only one.
    if (deleteOldest && keep - 1 < static_cast<int>(numbers.size()))
        Platform::DeleteFile(NumberedDemoName(prefix, *numbers.begin()));
    return numbers.empty() ? 0 : *numbers.rbegin();
}

// The product name must be set before this call, since both the message and the lock are named
// after it. The lock stays in a member so that it outlives this call.
void TeskAppBase::CheckOtherInstance()
{
    mNotifyMessage = Platform::RegisterMessageName(mProductName + "Notify");
    mInstanceMutex = std::make_unique<Platform::InstanceLock>();
    if (mInstanceMutex->Acquire(mProductName + "Mutex") == Platform::InstanceLock::Result::Other)
        HandleOtherInstance();
}

// The first copy comes to the front; this one says why it ends, on the terminal and, with a
// display, in a message box, and fails.
void TeskAppBase::HandleOtherInstance()
{
    // Without the single-instance setting a second copy simply runs on.
    if (!mSingleInstance)
        return;
    if (mNotifyMessage != 0 && mInstanceMutex != nullptr)
        mInstanceMutex->NotifyFirst();
    const std::string text = (mTitle.empty() ? mProductName : mTitle) + " is already running.";
    Platform::DebugOutput(text + "\n");
    Platform::GetWindowSystem().ShowMessageBox(nullptr, WidenString(text), WidenString(mProductName),
                                               MB_ICONINFORMATION);
    DoExit(1);
}

void TeskAppBase::PollOtherInstance()
{
    // The zero wParam is the one HandleNotifyMessage answers by raising the window.
    if (mInstanceMutex != nullptr && mInstanceMutex->TakeNotify() && mHWnd != nullptr)
        WindowProc(mHWnd, mNotifyMessage, 0, 0);
}

void TeskAppBase::HandleNotifyMessage(WPARAM wParam, LPARAM)
{
    if (wParam == 0 && mHWnd != nullptr)
        Platform::GetWindowSystem().RaiseWindow(mHWnd);
}

} // namespace Tesk
