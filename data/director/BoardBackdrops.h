// The pictures behind the boards that keep their puzzles' own places in the top-left part of the
// screen: the barn door's bolt box, the cellar's loose stones and the safe behind a portrait, each
// the middle of a room drawn round it and lit where it stands.
#pragma once

#include <string>

namespace DirectorArt
{

// Writes each close-up's background into TREE/Data/<scene>/; false when one cannot be written.
bool PaintBoardBackdrops(const std::string& tree);

} // namespace DirectorArt
