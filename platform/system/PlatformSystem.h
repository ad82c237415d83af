#pragma once
// Small system services.
//
//   int GetProcessId()                     this process's id
//   void DebugOutput(const std::string&)   text for a developer watching the program (stderr)
//   std::string GetProgramFolder()         the folder of the running executable, ending in '/';
//                                          empty when the executable's link cannot be read

#include <string>

namespace Platform
{

int GetProcessId();
void DebugOutput(const std::string& text);
std::string GetProgramFolder();

} // namespace Platform
