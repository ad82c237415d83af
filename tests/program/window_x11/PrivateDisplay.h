#pragma once
// An X server of the test's own (Xvfb), which the test may end while a program is on it, as when
// a desktop session's display goes away. It has a font for native message boxes.

#include <memory>
#include <string>

#include "ChildProgram.h"
#include "TempDir.h"

namespace TeskTest
{

class PrivateDisplay
{
public:
    // Starts the server; Name() is empty when it did not start.
    PrivateDisplay();
    // The display's name, as DISPLAY holds it (":N").
    const std::string& Name() const { return mName; }
    // Ends the server as a session's end does (SIGTERM); whether it ended.
    bool End();

private:
    TempDir mDir;
    std::unique_ptr<ChildProgram> mServer;
    std::string mName;
};

} // namespace TeskTest
