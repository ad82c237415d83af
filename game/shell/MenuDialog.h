#pragma once

#include "CEventListener.h"
#include "Color.h"
#include "KivFile.h"

#include <string>

namespace Tesk
{

class GameApp;
class Graphics;

// Shows or hides without a fade; a missing object is left alone (and is never shown).
void SetShown(SceneObject* object, bool shown);
bool IsShown(const SceneObject* object);

// What the menu's dialogs share: a 1024-wide layout centred on the screen, drawn at the alpha of
// a fade from 500 (invisible) to 0 (shown), a hover found by pixel, and a result that is set when
// the closing fade has ended. A layout may lack any named object: that part is then left out.
class MenuDialog : public CEventListener, public KivFile
{
public:
    MenuDialog(GameApp* app, int id, const std::string& scene);

    // A drag moves the pointer like any movement.
    void MouseDrag(int x, int y) override { MouseMove(x, y); }

    GameApp* mGameApp;
    int mHover = -1;
    int mResult = -1;
    int mPendingResult = -1;
    float mFade = 500;

protected:
    // Fades in while no result is pending, else out; the result follows once past 500.
    void StepFade(float elapsed);
    int SceneAlpha() const;
    // Every object at the fade's alpha, then the scene (pass 0); then the medium font in the text
    // colour at that alpha. False (nothing more to draw) when the fonts are missing.
    bool DrawSceneAndBeginText(Graphics* g, const Color& textColour);
    // The topmost shown object with a pixel under the screen point, -1 when none.
    int HoverAt(int x, int y);
    // The object has a pixel with alpha above 0 under the screen point, hidden or not.
    bool Hits(SceneObject* object, int x, int y);
    // The hovered object's name (layer prefix skipped) is name, letter case aside.
    bool HoverIs(const char* name) const;
    // Centred on x (as the game's centred texts are).
    static void DrawCentred(Graphics* g, const std::string& text, int x, int y);
    // The named object's x or y on the screen (0 for a missing object).
    int ScreenX(const SceneObject* object) const;
    int ScreenY(const SceneObject* object) const;
    // The top edge of the object's frame on the screen.
    int ScreenTop(const SceneObject* object) const;
    void PlayButtonSound();
    // The title centred on the panel's top edge (moved by offsetX, offsetY) in the current font,
    // underlined by a 1-pixel rule as wide as the title.
    void DrawTitle(Graphics* g, const std::string& title, const SceneObject* panel, int offsetX, int offsetY);
    // Text objects (raw names beginning with '!') get the colour 0, 0, 0: their captions are black.
    void BlackenCaptions();
    // Loads the pictures when input comes before the first drawing.
    void EnsureImages();
};

// Steps the main loop until the dialog has its result or the program ends; that result.
int RunUntilResult(MenuDialog& dialog);

} // namespace Tesk
