#pragma once
// Small system services.
//
//   int GetProcessId()                     this process's id
//   void DebugOutput(const std::string&)   text for a developer watching the program (stderr)

#include <string>

namespace Platform
{

int GetProcessId();
void DebugOutput(const std::string& text);

} // namespace Platform
