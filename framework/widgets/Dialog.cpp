/*
 * Lays out and draws a message box, and runs its buttons as separate widgets of the same manager
 * that are added, removed, raised and resized along with it. A button click reaches ButtonClick,
 * which stores the id in mResult and tells the listener; WaitForResult steps the application until
 * that value appears. Draw and GetPreferredHeight walk through header, body and footer with the
 * same spacing, so a change to one needs the same change in the other. Fonts are made on first use
 * by EnsureFonts.
 */
#include "Dialog.h"

#include <algorithm>
#include <cstring>

#include "DialogButton.h"
#include "DialogListener.h"
#include "Font.h"
#include "Graphics.h"
#include "Image.h"
#include "TeskAppBase.h"
#include "WidgetFonts.h"
#include "WidgetManager.h"

namespace Tesk
{

// Rows as Draw and SetColor use them: 0 header, 1 body, 2 footer, 3 and 4 button label normal and
// under the mouse, 5 box fill, 6 box outline.
int gDialogColors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
                           {255, 255, 255}, {80, 80, 80},  {255, 255, 255}};

Dialog::Dialog(Image* bodyImage, Image* buttonImage, int id, bool modal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mDialogListener(gTeskAppBase), mBodyImage(bodyImage), mHeader(header), mFooter(footer), mLines(lines),
      mButtonMode(buttonMode), mButtonHeight(buttonImage != nullptr ? buttonImage->GetHeight() : 24), mId(id),
      mIsModal(modal)
{
    mHasTransparencies = true;
    mHasAlpha = true;
    mOverlayPriority = 1;

    // Modes 1 and 2 differ only in their labels. Mode 3 has one button, labelled with the footer
    // text, which is why the footer line is skipped elsewhere for that mode. Other values give no
    // buttons.
    if (buttonMode == 1 || buttonMode == 2)
    {
        mYesButton = new DialogButton(buttonImage, 1000, this);
        mNoButton = new DialogButton(buttonImage, 1001, this);
        mYesButton->mLabel = buttonMode == 1 ? gDialogYesLabel : gDialogOkLabel;
        mNoButton->mLabel = buttonMode == 1 ? gDialogNoLabel : gDialogCancelLabel;
    }
    else if (buttonMode == 3)
    {
        mYesButton = new DialogButton(buttonImage, 1000, this);
        mYesButton->mLabel = footer;
    }

    // Black labels suit the drawn buttons of this dialog only; the shared rows stay as they are.
    int colors[7][3];
    std::memcpy(colors, gDialogColors, sizeof(colors));
    if (buttonImage == nullptr)
        for (int row = 3; row <= 4; ++row)
            colors[row][0] = colors[row][1] = colors[row][2] = 0;
    SetColorsRGB(colors, 7);
}

Dialog::~Dialog()
{
    // A WaitForResult still on the stack learns here that it must not touch the dialog again.
    if (mDeletedFlag != nullptr)
        *mDeletedFlag = true;
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    if (mYesButton != nullptr)
        manager->AddWidget(mYesButton);
    if (mNoButton != nullptr)
        manager->AddWidget(mNoButton);
}

void Dialog::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mYesButton != nullptr)
        manager->RemoveWidget(mYesButton);
    if (mNoButton != nullptr)
        manager->RemoveWidget(mNoButton);
}

void Dialog::Update()
{
    Widget::Update();
}

void Dialog::EnsureFonts()
{
    TeskAppBase* app = mManager != nullptr ? mManager->mApp : gTeskAppBase;
    if (mHeaderFont == nullptr)
        mHeaderFont = CreateWidgetFont(app, 14, kAnsiCharset);
    if (mLinesFont == nullptr)
        mLinesFont = CreateWidgetFont(app, 12, kAnsiCharset);
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& ct = mContentInsets;
    int w = mWidth;
    int h = mHeight;
    if (mBodyImage != nullptr)
        g->DrawNineSlice(Rect(bg.mLeft, bg.mTop, w - bg.mLeft - bg.mRight, h - bg.mTop - bg.mBottom),
                         mBodyImage);
    else
    {
        g->SetColor(GetColorOr(6, Color(255, 255, 255)));
        g->DrawRect(12, 12, w - 25, h - 25);
        g->SetColor(GetColorOr(5, Color(80, 80, 80)));
        g->FillRect(13, 13, w - 26, h - 26);
        // A half-transparent shadow 12 wide along the right and bottom edges. The right strip ends
        // at h - 12, where the bottom one starts, so the corner is not darkened twice.
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(w - 12, 24, 12, h - 36);
        g->FillRect(24, h - 12, w - 24, 12);
    }

    int y = ct.mTop + bg.mTop;
    if (!mHeader.empty() && mHeaderFont != nullptr)
    {
        int ascent = mHeaderFont->GetAscent();
        // The padding above the glyphs is cut off. From y 24 with ascent 14, padding 2, height 18
        // and a gap of 10, the baseline is 36 and the body starts at 50.
        int baseline = y + ascent - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(0));
        DrawCenteredLine(g, baseline, mHeader);
        y = baseline - ascent + mHeaderFont->GetHeight() + mSpaceAfterHeader;
    }
    if (mLinesFont != nullptr)
    {
        g->SetFont(mLinesFont);
        g->SetColor(GetColor(1));
        Rect box(bg.mLeft + ct.mLeft + 2, y, w - ct.mRight - bg.mLeft - ct.mLeft - bg.mRight - 4, 0);
        y += DrawWordWrapped(g, box, mLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    }
    if (!mFooter.empty() && mButtonMode != 3 && mHeaderFont != nullptr)
    {
        y += mHeaderFont->GetLineSpacing() + 8;
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(2));
        DrawCenteredLine(g, y, mFooter);
    }
}

void Dialog::ZOrderChanged()
{
    if (mManager == nullptr)
        return;
    // The second button first, so that both end up above the dialog in their own order.
    if (mNoButton != nullptr)
        mManager->MoveInFront(mNoButton, this);
    if (mYesButton != nullptr)
        mManager->MoveInFront(mYesButton, this);
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    // Rows 3 and 4 here are rows 0 and 1 of the buttons; other rows concern the dialog alone.
    int buttonIndex = index == 3 ? 0 : (index == 4 ? 1 : -1);
    if (buttonIndex < 0)
        return;
    if (mYesButton != nullptr)
        mYesButton->SetColor(buttonIndex, color);
    if (mNoButton != nullptr)
        mNoButton->SetColor(buttonIndex, color);
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const Insets& bg = mBackgroundInsets;
    const Insets& ct = mContentInsets;
    int buttonY = mY + mHeight - ct.mBottom - bg.mBottom - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr)
    {
        // With width 300, content insets 24, spacing 8 and no other padding, each button is (300 -
        // 48 - 8) / 2 = 122 wide; the second starts 154 from the left and ends at 276.
        int buttonWidth =
            (mWidth - 2 * mButtonSidePadding - ct.mRight - bg.mRight - bg.mLeft - ct.mLeft - mButtonSpacing) /
            2;
        int firstX = mX + bg.mLeft + ct.mLeft + mButtonSidePadding;
        mYesButton->Resize(firstX, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(firstX + buttonWidth + mButtonSpacing, buttonY, buttonWidth, mButtonHeight);
    }
    else if (mYesButton != nullptr)
        mYesButton->Resize(mX + bg.mLeft + ct.mLeft, buttonY,
                           mWidth - ct.mRight - bg.mRight - bg.mLeft - ct.mLeft, mButtonHeight);
}

void Dialog::MouseButtonDown(int x, int y, int, int clickCount)
{
    if (clickCount != 1)
        return;
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
}

void Dialog::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
}

void Dialog::MouseButtonUp(int, int, int, int)
{
    if (!mDragging)
        return;
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursor(0);
    mDragging = false;
}

void Dialog::MouseUp(int x, int y, int clickCount)
{
    Widget::MouseUp(x, y, clickCount);
}

void Dialog::MouseUpAt(int, int) {}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || mManager == nullptr)
        return;
    // Up to 8 pixels may leave the manager's area on each side: a 300 wide dialog in an 800 wide
    // manager stays between -8 and 508. The lower bound is applied last and wins for a dialog too
    // big to fit.
    int newX = std::max(-8, std::min(mX + x - mDragMouseX, mManager->mWidth - mWidth + 8));
    int newY = std::max(-8, std::min(mY + y - mDragMouseY, mManager->mHeight - mHeight + 8));
    // The grab point is the pointer in the dialog's new coordinates, so it must be computed while
    // mX and mY still hold the old position. An unhindered move keeps it: at mX 100 with the grab
    // at 50, x 60 gives newX 110 and 60 - 10 = 50.
    mDragMouseX = std::max(8, std::min(x + (mX - newX), mWidth - 9));
    mDragMouseY = std::max(8, std::min(y + (mY - newY), mHeight - 9));
    Move(newX, newY);
}

void Dialog::SetButtonFont(Font* font)
{
    if (mYesButton != nullptr)
        mYesButton->SetFont(font);
    if (mNoButton != nullptr)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font)
{
    // The dialog owns its copy. After a null font, EnsureFonts makes the default again at the next
    // draw or measurement.
    delete mHeaderFont;
    mHeaderFont = font != nullptr ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(Font* font)
{
    delete mLinesFont;
    mLinesFont = font != nullptr ? font->Duplicate() : nullptr;
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& ct = mContentInsets;
    int height = ct.mTop + ct.mBottom + bg.mTop + bg.mBottom;
    bool placed = false;
    if (!mHeader.empty() && mHeaderFont != nullptr)
    {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        placed = true;
    }
    if (!mLines.empty() && mLinesFont != nullptr)
    {
        if (placed)
            height += mSpaceAfterHeader;
        // No target image is needed, since this context only measures.
        Graphics g(nullptr);
        g.SetFont(mLinesFont);
        height += GetWordWrappedHeight(&g, width - ct.mRight - ct.mLeft - bg.mRight - bg.mLeft - 4, mLines,
                                       mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        placed = true;
    }
    if (!mFooter.empty() && mButtonMode != 3 && mHeaderFont != nullptr)
    {
        if (placed)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        placed = true;
    }
    if (mYesButton != nullptr)
    {
        if (placed)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

bool Dialog::IsModal()
{
    return mIsModal;
}

// The application may delete a removed dialog inside one of the steps run here (its deferred
// deletion runs at the depth of the request), so the dialog is watched through mDeletedFlag and
// never touched once gone.
int Dialog::WaitForResult(bool autoKill)
{
    TeskAppBase* app = mManager != nullptr ? mManager->mApp : gTeskAppBase;
    if (app == nullptr)
        return mResult;
    int id = mId;
    int result = mResult;
    bool deleted = false;
    // The flag is a local variable, so mDeletedFlag has to be cleared before returning while the
    // dialog lives; otherwise the destructor would write to a dead stack frame.
    mDeletedFlag = &deleted;
    for (;;)
    {
        bool goesOn = app->ProcessStep(nullptr);
        if (deleted)
            break;
        // Copied after each step because mResult cannot be read once the dialog is gone; after a
        // deletion, the value from the step before is returned.
        result = mResult;
        if (!goesOn || mManager == nullptr || result != INT_MAX)
            break;
    }
    if (deleted)
        return result;
    mDeletedFlag = nullptr;
    // Only this dialog is killed, not a later one that took its id.
    if (autoKill && app->GetDialog(id) == this)
        app->KillDialog(id);
    return result;
}

void Dialog::ButtonPress(int id)
{
    if ((id == 1000 || id == 1001) && mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonClick(int id)
{
    if (id != 1000 && id != 1001)
        return;
    // Any value but INT_MAX ends the wait. It is stored first, so the callback is the last use of
    // the dialog here.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonClick(mId, id);
}

void Dialog::ButtonHeld(int) {}

} // namespace Tesk
