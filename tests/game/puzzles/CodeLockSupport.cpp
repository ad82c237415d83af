/*
 * Sets up one puzzle from its fixture and turns object names into mouse input at the object's
 * place on screen. Loading comes first, then seeding, then the step that creates the puzzle, so
 * random starts repeat from run to run.
 */
#include "CodeLockSupport.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

CodeLockRig::CodeLockRig(const std::string& puzzleName, unsigned seed, const std::string& extraObjects)
    : driver(dir.Path())
{
    std::string error;
    // EXPECT is used because a constructor cannot contain gtest's ASSERT, which returns a
    // value-less result.
    EXPECT_EQ(driver.AddScreen(PuzzleFixture(puzzleName) + extraObjects, error), 0) << error;
    Tesk::SeedClassicRand(seed);
    driver.RunPuzzleStep(0, puzzleName.c_str());
    EXPECT_NE(driver.Puzzle(0), nullptr) << puzzleName;
}

Tesk::SceneObject& CodeLockRig::Object(const char* objectName) const
{
    Tesk::SceneObject* object = driver.Scene(0)->FindObject(objectName);
    if (object == nullptr)
        throw std::runtime_error(std::string("no object ") + objectName);
    return *object;
}

int CodeLockRig::X(const char* objectName) const
{
    // Object positions are relative to the scene, so its origin is added.
    return static_cast<int>(Object(objectName).mX) + driver.Scene(0)->mOriginX;
}

int CodeLockRig::Y(const char* objectName) const
{
    return static_cast<int>(Object(objectName).mY) + driver.Scene(0)->mOriginY;
}

void CodeLockRig::Press(const char* objectName)
{
    driver.MouseMove(X(objectName), Y(objectName));
    driver.MouseDown(X(objectName), Y(objectName));
}

void CodeLockRig::Release()
{
    // Released at (0, 0) whatever was pressed, so a puzzle must end a press with the pointer
    // elsewhere.
    driver.MouseUp(0, 0);
}

void CodeLockRig::Click(const char* objectName)
{
    Press(objectName);
    Release();
}

void CodeLockRig::Run(int hundredths)
{
    for (int i = 0; i < hundredths; ++i)
        driver.Frame(1.0f);
}
