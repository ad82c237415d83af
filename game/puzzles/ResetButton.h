#pragma once

class PuzzleFrame;

namespace Tesk
{
class Graphics;
class SceneObject;
} // namespace Tesk

// The RESET button the board puzzles put under the bottom panel: the scene's "OK",
// "OK_HIGHLIGHT" and "OK_PRESSED" pictures with the localised "RESET" on top.
class ResetButton
{
public:
    // Looks the three pictures up; a missing one makes the puzzle inert.
    explicit ResetButton(PuzzleFrame& frame);

    bool Hovered() const { return mHovered; }
    bool Pressed() const { return mPressed; }
    void Hide() const;
    // The pointer moved to the screen point: hovered while "OK" is opaque there.
    void Track(int x, int y);
    // A press while hovered: "BUTTON" plays and the button is pressed. True when it was hovered.
    bool Press();
    // The release: true when the button was pressed and is hovered. The press ends; the hover
    // ends too unless keepHover.
    bool Release(bool keepHover);
    // The three pictures at the panel's y + 45 (less the scene origin when sceneRelative), the one
    // of the button's state drawn, and the text centred 5 pixels below its centre. show makes the
    // three visible at full opacity first.
    void Draw(Tesk::Graphics* g, bool sceneRelative, bool show);

private:
    PuzzleFrame& mFrame;
    Tesk::SceneObject* mNormal;
    Tesk::SceneObject* mHighlight;
    Tesk::SceneObject* mPressedPicture;
    bool mHovered = false;
    bool mPressed = false;
};
