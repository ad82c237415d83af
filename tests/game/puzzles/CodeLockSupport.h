#pragma once

#include "PuzzleDriver.h"
#include "TempDir.h"

#include <string>

namespace Tesk
{
class SceneObject;
}

// A fixture's puzzle on screen 0 of a fresh driver, the generator seeded first.
struct CodeLockRig
{
    CodeLockRig(const std::string& puzzleName, unsigned seed = 7, const std::string& extraObjects = {});

    // A press and release at the centre of the named object of screen 0 (it must exist).
    void Click(const char* objectName);
    void Press(const char* objectName);
    void Release();
    // The screen point at the object's centre.
    int X(const char* objectName) const;
    int Y(const char* objectName) const;
    Tesk::SceneObject& Object(const char* objectName) const;
    // Frames of one hundredth of a second each.
    void Run(int hundredths);

    std::vector<std::string> Reports() const { return driver.Host().Reports(); }
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        return driver.Host().CallsStartingWith(prefix);
    }
    template <typename Puzzle> Puzzle& As() const { return dynamic_cast<Puzzle&>(*driver.Puzzle(0)); }

    TeskTest::TempDir dir;
    mutable PuzzleDriver driver;
};
