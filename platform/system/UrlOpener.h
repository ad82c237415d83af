#pragma once
// Opening a web address in the user's browser.
//
//   UrlOpener::Open(url)   starts the opener program with the address as its one argument (never
//                          through a shell); true when the program could be started
//   XdgUrlOpener           the desktop's "xdg-open", or another program named at construction
//   GetUrlOpener()         the one in use: xdg-open until another is installed
//   SetUrlOpener(opener)   installs one (not owned); null goes back to xdg-open

#include <string>

namespace Platform
{

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

class XdgUrlOpener : public UrlOpener
{
public:
    explicit XdgUrlOpener(std::string program = "xdg-open");
    bool Open(const std::string& url) override;

private:
    std::string mProgram;
};

UrlOpener& GetUrlOpener();
void SetUrlOpener(UrlOpener* opener);

} // namespace Platform
