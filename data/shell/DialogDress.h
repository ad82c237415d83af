// The menus' dialogs in the main menu's look: plum panels in brass rims, painted buttons in their
// plain, lit and pressed looks, brass scroll arrows and a painted close button. The dialogs'
// scene descriptions keep plain boxes for the shell's tests; the demo compiles a dressed copy of
// each over it (FixtureDress.h).
#pragma once

#include "FixtureDress.h"

namespace DirectorArt
{

// Paints a dialog's object, told by its name; false keeps its plain box.
bool PaintDialogPiece(const FixtureObject& object, int frame, Canvas& canvas);

// Dresses FIXTURES/NAME.txt into FOLDER/NAME.txt with the painter given; false, with a message,
// when it cannot.
bool DressDialog(const std::string& fixtures, const std::string& folder, const std::string& name,
                 const PiecePainter& paint = PaintDialogPiece);

} // namespace DirectorArt
