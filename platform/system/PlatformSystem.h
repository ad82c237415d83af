#pragma once
// Small system services.
//
//   int GetProcessId()                     this process's id
//   void DebugOutput(const std::string&)   text for a developer watching the program (stderr)
//   std::string GetProgramPath()           the running executable's path, from its link; empty when
//                                          the link cannot be read
//   std::string GetProgramFolder()         the folder of the running executable, ending in '/';
//                                          empty when the executable's link cannot be read

#include <string>

namespace Platform
{

int GetProcessId();
void DebugOutput(const std::string& text);
std::string GetProgramPath();
std::string GetProgramFolder();

} // namespace Platform
