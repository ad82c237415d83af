/*
 * Shows presses through one flag per style, mHidden or mInvisible. ReleaseAll resets each added
 * button whether pressed or not, so a button that was never added stays pressed.
 */
#include "PressedButtons.h"

#include "SceneObject.h"

void PressedButtons::Add(Tesk::SceneObject* button)
{
    if (button != nullptr)
        mButtons.push_back(button);
}

void PressedButtons::Press(Tesk::SceneObject* button) const
{
    if (button == nullptr)
        return;
    if (mStyle == Style::Hide)
        button->mHidden = 1;
    else
        button->mInvisible = 0;
}

void PressedButtons::ReleaseAll() const
{
    for (Tesk::SceneObject* button : mButtons)
    {
        if (mStyle == Style::Hide)
            button->mHidden = 0;
        else
            button->mInvisible = 1;
    }
}
