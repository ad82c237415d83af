#pragma once

#include "DirectorFixtures.h"
#include "ProfileStore.h"

#include <map>
#include <memory>
#include <string>

namespace DirectorTest
{

// A game of three screens for saving and loading: "hall" (its "CLOCK" has a tween), "study" (its
// "NOTE" keeps a delayed chain going with "CHAIN") and "attic", with the global items KEY, COIN
// and MAP.
void WriteSaveLoadGame(GameFolder& folder);

// The game started, and a second player over the same folder and services to load into.
struct SaveLoadGame
{
    SaveLoadGame();

    GameFolder folder;
    FakeServices services;
    std::unique_ptr<Tesk::Player> player;

    // A player over the same folder that has started nothing.
    std::unique_ptr<Tesk::Player> FreshPlayer();
    // Plays a little of everything the save holds: flags, items, objects, a tween, a
    // hidden-object list, the diary and the second screen shown.
    void PlayABit();
    bool Run(const std::string& steps, Tesk::ScriptRecord* record = nullptr, bool instant = true);
    Tesk::ScreenRecord& Screen(int index);
    Tesk::SceneObject* Object(int screen, const char* name);
};

// The keys and values of what the player saves into an empty store.
std::map<std::string, std::string> SavedKeys(Tesk::Player& player);

} // namespace DirectorTest
