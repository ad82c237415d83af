/*
 * Helpers that find, click and listen to a running puzzle by object name, and start one from a
 * chosen seed.
 */
#include "SwapsTestSupport.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

Tesk::SceneObject& SceneObjectNamed(PuzzleDriver& driver, const std::string& name)
{
    Tesk::SceneObject* object = driver.Scene(driver.ActiveScreen())->FindObject(name.c_str());
    if (object == nullptr)
    {
        ADD_FAILURE() << "no object " << name;
        // ADD_FAILURE only records the failure. There is no object to return a reference to, so
        // the throw ends the test.
        throw std::runtime_error("no object " + name);
    }
    return *object;
}

void ClickObject(PuzzleDriver& driver, const std::string& name)
{
    const Tesk::SceneObject& object = SceneObjectNamed(driver, name);
    const Tesk::KivFile& scene = *driver.Scene(driver.ActiveScreen());
    // Object positions are relative to the scene's origin, which is added to get the point to
    // click.
    driver.Click(static_cast<int>(object.mX) + scene.mOriginX, static_cast<int>(object.mY) + scene.mOriginY);
}

std::vector<std::string> Sounds(PuzzleDriver& driver)
{
    std::vector<std::string> sounds;
    // The prefix is six characters long, so "sound VALVE" becomes "VALVE".
    for (const std::string& call : driver.Host().CallsStartingWith("sound "))
        sounds.push_back(call.substr(6));
    return sounds;
}

int AddSeededFixtureScreen(PuzzleDriver& driver, const std::string& puzzleName, unsigned seed)
{
    std::string error;
    int screen = driver.AddScreen(PuzzleFixture(puzzleName), error);
    EXPECT_GE(screen, 0) << error;
    // EXPECT_GE does not return, so a failed load must stop here before its index is used.
    if (screen < 0)
        return screen;
    Tesk::SeedClassicRand(seed);
    driver.RunPuzzleStep(screen, puzzleName.c_str());
    return screen;
}

void SeededPuzzleTest::StartSeeded(const std::string& puzzleName, unsigned seed)
{
    // Assignment alone would build the new driver while the old one still lived.
    mDriver.reset();
    mDriver = std::make_unique<PuzzleDriver>(mDir.File("run" + std::to_string(seed)));
    ASSERT_EQ(AddSeededFixtureScreen(*mDriver, puzzleName, seed), 0);
}
