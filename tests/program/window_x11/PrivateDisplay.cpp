#include "PrivateDisplay.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace TeskTest
{

namespace
{

// A bitmap font of plain boxes for the printable ASCII characters, in the server's text font
// format, named `name`.
std::string BoxFont(const std::string& name)
{
    std::string font = "STARTFONT 2.1\nFONT " + name +
                       "\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 12 0 -2\nSTARTPROPERTIES 3\nFONT_ASCENT 10\n"
                       "FONT_DESCENT 2\nDEFAULT_CHAR 32\nENDPROPERTIES\nCHARS 95\n";
    for (int c = 32; c < 127; ++c)
    {
        font += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
                "\nSWIDTH 666 0\nDWIDTH 8 0\nBBX 8 12 0 -2\nBITMAP\n";
        for (int row = 0; row < 12; ++row)
            font += c == 32 || row == 0 || row > 9 ? "00\n" : (row == 1 || row == 9 ? "7E\n" : "42\n");
        font += "ENDCHAR\n";
    }
    return font + "ENDFONT\n";
}

} // namespace

PrivateDisplay::PrivateDisplay()
{
    // The server's built-in fonts are not of the kind a native message box asks for: a desktop's
    // font of that kind, for Unicode and Latin-1 text.
    const std::string unicode = "-tesk-box-medium-r-normal--12-120-75-75-c-80-iso10646-1";
    const std::string latin1 = "-tesk-box-medium-r-normal--12-120-75-75-c-80-iso8859-1";
    mDir.Write("fonts/unicode.bdf", BoxFont(unicode));
    mDir.Write("fonts/latin1.bdf", BoxFont(latin1));
    mDir.Write("fonts/fonts.dir", "2\nunicode.bdf " + unicode + "\nlatin1.bdf " + latin1 + "\n");
    // The server picks a free number and writes it, alone on a line, to its output. It is not reset
    // between clients, which would refuse a new connection while it lasts.
    mServer = std::make_unique<ChildProgram>(
        "/usr/bin", "Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
                                 "tcp", "-fp", "built-ins," + mDir.File("fonts")},
        std::vector<std::pair<std::string, std::string>>{}, mDir.File("server.txt"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (mName.empty() && mServer->Running() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string output = ReadFileBytes(mDir.File("server.txt"));
        size_t start = 0;
        for (size_t end = output.find('\n'); end != std::string::npos;
             start = end + 1, end = output.find('\n', start))
            if (end > start && output.find_first_not_of("0123456789", start) == end)
                mName = ":" + output.substr(start, end - start);
    }
}

bool PrivateDisplay::End()
{
    mServer->Signal(SIGTERM);
    return mServer->Ended(std::chrono::seconds(20));
}

} // namespace TeskTest
