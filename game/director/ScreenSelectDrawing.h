#pragma once

#include "Font.h"
#include "Graphics.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <string>

namespace Tesk
{

// Small drawing steps the game screen's panel, box and strip share.
namespace ScreenDrawing
{

inline int FontHeight(const Graphics* g)
{
    Font* font = g->GetFont();
    return font != nullptr ? font->GetHeight() : 0;
}

// One line with colour codes at (x, y), placed by justify (a TextJustify value).
inline void DrawLabel(Graphics* g, const std::string& text, int x, int y, int justify)
{
    if (!text.empty())
        g->DrawColorCodedString(text, x, y, -1, justify, true, 0, -1, -1);
}

// The picture a hit test samples for the object: its own, else its scene's sheet.
inline Image* PictureOf(const SceneObject& object)
{
    if (object.mImage != nullptr)
        return object.mImage.get();
    return object.mScene != nullptr ? object.mScene->mSheet.get() : nullptr;
}

} // namespace ScreenDrawing

} // namespace Tesk
