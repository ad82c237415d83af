#pragma once

#include "PuzzleDriver.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>

namespace Tesk
{
class SceneObject;
}

// The named object of the active screen's scene; a test failure when it is missing.
Tesk::SceneObject& SceneObjectNamed(PuzzleDriver& driver, const std::string& name);
// A click on the centre of the named object where it stands now.
void ClickObject(PuzzleDriver& driver, const std::string& name);
// The sounds played so far, in order.
std::vector<std::string> Sounds(PuzzleDriver& driver);
// The fixture's screen, its generator seeded after the scene has loaded and before the puzzle
// step, so that the puzzle's own draws are the seed's first.
int AddSeededFixtureScreen(PuzzleDriver& driver, const std::string& puzzleName, unsigned seed);

// Tests that start a fresh driver on a puzzle's fixture for each seed they try.
class SeededPuzzleTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    std::unique_ptr<PuzzleDriver> mDriver;

    // The driver made before is closed first, as each gives back the working folder it found.
    void StartSeeded(const std::string& puzzleName, unsigned seed);
};
