#pragma once

#include <vector>

namespace Tesk
{
class SceneObject;
}

// Code locks and keypads show a pressed button by changing one visibility flag of its object on
// MouseDown, and put every button back on MouseUp.
class PressedButtons
{
public:
    enum class Style
    {
        // The button's object is hidden while pressed (the picture below shows through).
        Hide,
        // The button's object, normally invisible, is drawn while pressed.
        Reveal,
    };

    explicit PressedButtons(Style style) : mStyle(style) {}

    // A button to restore on Release; a null one is left out.
    void Add(Tesk::SceneObject* button);
    void Press(Tesk::SceneObject* button) const;
    void ReleaseAll() const;

private:
    Style mStyle;
    std::vector<Tesk::SceneObject*> mButtons;
};
