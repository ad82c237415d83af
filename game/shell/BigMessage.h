#pragma once

#include "CEventListener.h"
#include "Color.h"
#include "KivFile.h"
#include "Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class GameApp;
class Image;

// One entry of the credits roll: an underlined heading and the names below it.
struct CreditLine
{
    std::string mHeading;
    std::string mNames;
};

// The game's modal message box, drawn from the layout "MessageBox": a header, a wrapped text or
// a list of three choices, and one or two buttons; or, as a variant, the credits roll.
// Results: 1 first button, 2 second button, 100 + line for a list choice.
class BigMessage : public CEventListener, public KivFile
{
public:
    BigMessage(GameApp* app, const std::string& text, const std::string& header, bool twoButtons,
               bool credits, bool yesNo, bool listMode);
    ~BigMessage() override;

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    void DrawCredits(Graphics* g);
    // What the body can hold: its width (0 without a panel: no bound), a text's width in the
    // body's font, and whether a body text stays below the title's rule and above the buttons.
    int BodyWidth() const;
    int BodyTextWidth(const std::string& text) const;
    bool BodyFits(const std::string& text);
    // The height the credits roll scrolls through (the lines are built on first use).
    int CreditRollHeight();

    GameApp* mGameApp;
    std::string mText;
    std::string mHeader;
    bool mTwoButtons;
    bool mYesNo;
    bool mCredits;
    bool mListMode;
    std::unique_ptr<Image> mCreditsLogo;
    std::vector<CreditLine> mCreditLines;
    int mHover = -1;
    int mSelected = -1;
    int mPendingResult = -1;
    int mResult = -1;
    float mFade = 500;
    float mCreditsProgress = 0;
    Color mTextColor;
    int mButtonTextY = -5;
    int mHeaderX = 5;
    int mHeaderY = 20;

private:
    // The layout's named objects; null where the layout lacks one.
    SceneObject* mPanel;
    SceneObject* mOkUp;
    SceneObject* mOkDown;
    SceneObject* mOkOver;
    SceneObject* mCancelUp;
    SceneObject* mCancelDown;
    SceneObject* mCancelOver;

    void ResetButtons();
    // The topmost shown object with a pixel under the screen point, or -1.
    int HoverAt(int x, int y);
    SceneObject* HoveredObject() const;
    // The body's box in screen coordinates (text height from the font in use).
    Rect BodyBox(int fontHeight);
    std::string ListLine(int i);
    void DrawButtonLabel(Graphics* g, SceneObject* over, SceneObject* pressed, const std::string& text,
                         int fontHeight);
    void BuildCreditLines();
};

// The open message box, null when none.
extern BigMessage* gBigMessage;

// Shows the message box and runs the main loop until a choice is made: 1 for the first button,
// 100 + line for a list choice, else 0 (the second button, or the program ending); -1 at once when
// a box is already open.
int ShowMessageBox(const std::string& text, const std::string& header, bool twoButtons, bool credits,
                   bool yesNo, bool listMode);

} // namespace Tesk
