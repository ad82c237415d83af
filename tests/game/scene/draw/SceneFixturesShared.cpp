// The scene test folder's fixtures (scene files, working folder), built into this binary too.
#include "../SceneFixtures.cpp"
