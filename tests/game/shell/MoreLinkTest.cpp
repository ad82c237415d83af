/*
 * Feeds small shortcut texts to Tesk::ReadLinkAddress and compares the address it hands back; an
 * empty expectation means the text was refused.
 */
#include "MoreLink.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MoreLink, OnlyAUrlLineWithAWebAddressIsTaken)
{
    // The key and the scheme match in either case, yet the address keeps its spelling. A space or
    // control byte refuses the whole line.
    const std::pair<std::string, std::string> cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/more\r\n", "https://example.org/more"},
        {"URL=http://example.org", "http://example.org"},
        {"IconIndex=0\nurl=HTTP://Example.org/a?b=c\n", "HTTP://Example.org/a?b=c"},
        {"URL=file:///etc/passwd\r\n", ""},
        {"URL=cmd.exe /c calc\r\n", ""},
        {"URL=http://example.org/a b\r\n", ""},
        {"URL=http://example.org/\x01\r\n", ""},
        // The first URL line decides.
        {"URL=ftp://example.org\nURL=https://example.org\n", ""},
        {"XURL=https://example.org\n", ""},
        {"", ""},
        {"URL=", ""},
    };
    for (const auto& [file, address] : cases)
        EXPECT_EQ(Tesk::ReadLinkAddress(file.data(), file.size()), address) << file;
}

} // namespace
