// The painters of six gallery close-ups: the keypad door, the picture wall, the colour spiders'
// web, the gears' clockwork, the flowers' shelves and the sliding tiles. Each paints an object of its
// puzzle's fixture named for what it is (see FixtureDress.h); false keeps an object's plain frame.
#pragma once

#include "FixtureDress.h"

namespace DirectorArt
{

bool KeypadPiece(const FixtureObject& object, Canvas& c);
bool PictureWallPiece(const FixtureObject& object, Canvas& c);
bool ColourSpidersPiece(const FixtureObject& object, Canvas& c);
bool GearsPiece(const FixtureObject& object, Canvas& c);
bool FlowersPiece(const FixtureObject& object, Canvas& c);
// The sliding tiles: a picture cut into twelve in a gilt frame.
bool TilesPiece(const FixtureObject& object, Canvas& c);

// The flowers' puzzle draws every piece itself: the shelves they stand on are the scene's
// background.
void FlowerShelves(Canvas& c);

} // namespace DirectorArt
