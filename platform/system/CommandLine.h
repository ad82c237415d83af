#pragma once
// The process's command line as one text, the way the application parses it: the program path in
// double quotes, then the arguments separated by blanks. An argument holding a blank is put in
// double quotes, so "-demofile=a b" stays one item with the value "a b".
//
//   SetCommandLine(argc, argv)   kept by main before the application starts
//   GetCommandLine()             the text; the quoted program path alone when none was kept

#include <string>

namespace Platform
{

void SetCommandLine(int argc, const char* const* argv);
std::string GetCommandLine();

} // namespace Platform
