// Command line and single instance. The parsing and the instance lock are built with their own
// issue; until then the application takes no parameters and always runs as the first instance.
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::ParseCommandLine()
{
    mCommandLineParsed = true;
}

void TeskAppBase::ParseCommandLineArgs(const std::string&) {}
void TeskAppBase::HandleCommandLineParam(const std::string&, const std::string&) {}
void TeskAppBase::HandleNotifyMessage(WPARAM, LPARAM) {}
void TeskAppBase::HandleOtherInstance() {}

} // namespace Tesk
