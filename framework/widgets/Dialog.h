#pragma once
// The framework's message dialog: a header line, a word-wrapped body, a footer line and up to two
// buttons, which live beside it in the widget manager, directly above it. It can be dragged and
// modal, and reports its buttons (1000 and 1001) to a DialogListener, by default the application.

#include <climits>
#include <string>

#include "ButtonListener.h"
#include "Widget.h"

namespace Tesk
{

class DialogButton;
class DialogListener;

extern std::string gDialogYesLabel;
extern std::string gDialogNoLabel;
extern std::string gDialogOkLabel;
extern std::string gDialogCancelLabel;
// The colour rows every new dialog starts from.
extern int gDialogColors[7][3];

class Dialog : public Widget, public ButtonListener
{
public:
    DialogListener* mDialogListener;
    Image* mBodyImage;
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    std::string mHeader;
    std::string mFooter;
    std::string mLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr;
    Font* mLinesFont = nullptr;
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = INT_MAX;
    int mButtonSpacing = 8;
    int mButtonSidePadding = 0;

    Dialog(Image* bodyImage, Image* buttonImage, int id, bool modal, const std::string& header,
           const std::string& lines, const std::string& footer, int buttonMode);
    ~Dialog() override;

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void ZOrderChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseUpAt(int x, int y) override;
    void MouseDrag(int x, int y) override;
    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    // Runs application steps until a button is clicked, the dialog leaves the manager or the
    // application ends; gives the clicked button's id or INT_MAX.
    virtual int WaitForResult(bool autoKill);

    void ButtonPress(int id) override;
    void ButtonClick(int id) override;
    void ButtonHeld(int id) override;

    void EnsureFonts();

private:
    // Set by the destructor when a WaitForResult is watching this dialog.
    bool* mDeletedFlag = nullptr;
};

} // namespace Tesk
