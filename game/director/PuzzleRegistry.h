#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Tesk
{

class CEventListener;
class KivFile;
} // namespace Tesk

class PuzzleHost;

namespace Tesk
{

// A puzzle on the scene of the screen it is made for, talking to the game through the host.
using PuzzleMaker = std::function<std::unique_ptr<CEventListener>(KivFile* scene, PuzzleHost& host)>;

// The puzzles a script's PUZZLE step can make, registered by the program at start (tests
// register their own), so the director links before any puzzle exists. Names compare without
// case; the first registered match wins.
void RegisterPuzzle(const std::string& name, PuzzleMaker maker);
void ClearPuzzles();
// The registered puzzle of that name on the scene; null for a name not registered.
std::unique_ptr<CEventListener> MakePuzzle(const char* name, KivFile* scene, PuzzleHost& host);

} // namespace Tesk
