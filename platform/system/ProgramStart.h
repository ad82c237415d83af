#pragma once
// What the program's main does before it makes the application object, and undoes after it is
// gone: the command line is kept for the application to parse, and the window backend is
// installed: SDL2 when a display can be opened, else the headless backend on the real clock.
//
//   int main(int argc, char** argv)
//   {
//       Platform::ProgramStart start(argc, argv);
//       ... construct the application, Init, Start, delete ...
//   }

#include <memory>

namespace Platform
{

class SdlWindowSystem;

class ProgramStart
{
public:
    ProgramStart(int argc, const char* const* argv);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    bool HasDisplay() const { return mWindows != nullptr; }

private:
    std::unique_ptr<SdlWindowSystem> mWindows;
};

} // namespace Platform
