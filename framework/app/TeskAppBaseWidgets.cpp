// Every call the application object makes into the widget tree, and the application's dialogs.
#include <algorithm>

#include "Dialog.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"

namespace Tesk
{

// Without a widget manager there is nothing to update, and the answer is false.
bool TeskAppBase::WidgetsUpdateFrame()
{
    return mWidgetManager != nullptr && mWidgetManager->UpdateFrame();
}

void TeskAppBase::WidgetsUpdateFrameFraction(float fraction)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->UpdateFrameFraction(fraction);
}

bool TeskAppBase::WidgetsDrawScreen()
{
    return mWidgetManager != nullptr && mWidgetManager->DrawScreen();
}

bool TeskAppBase::WidgetsIsKeyDown(int key)
{
    // The range test comes before the array access, so keys outside 0 to 254 simply read as not
    // pressed.
    return mWidgetManager != nullptr && key >= 0 && key < 255 && mWidgetManager->mKeyDown[key];
}

void TeskAppBase::WidgetsMarkAllDirty()
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MarkAllDirty();
}

// Stores the bare pointer, so it has to be called again whenever the display makes a new screen
// image, and with null before the old window goes.
void TeskAppBase::WidgetsSetScreenImage(Image* image)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->mScreenImage = image;
}

void TeskAppBase::WidgetsSystemColorsChanged()
{
    if (mWidgetManager != nullptr)
        mWidgetManager->SystemColorsChangedTree();
}

void TeskAppBase::WidgetsKeyDown(int key)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->KeyDown(key);
}

void TeskAppBase::WidgetsKeyUp(int key)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->KeyUp(key);
}

void TeskAppBase::WidgetsKeyChar(int ch)
{
    // The cast keeps one byte of the character code.
    if (mWidgetManager != nullptr)
        mWidgetManager->KeyChar(static_cast<char>(ch));
}

void TeskAppBase::WidgetsMouseWheel(int delta)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MouseWheel(delta);
}

// The coordinates are converted in place; without a widget manager they stay as they came.
void TeskAppBase::WidgetsMapMouseToGame(int& x, int& y)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MapMouseToGame(&x, &y);
}

void TeskAppBase::WidgetsMouseMove(int x, int y)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MouseMove(x, y);
}

void TeskAppBase::WidgetsMouseDown(int x, int y, int clickCount)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MouseDown(x, y, clickCount);
}

void TeskAppBase::WidgetsMouseUp(int x, int y, int clickCount)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MouseUp(x, y, clickCount);
}

void TeskAppBase::WidgetsMouseExit(int x, int y)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->MouseExit(x, y);
}

int TeskAppBase::WidgetsDownButtons()
{
    return mWidgetManager != nullptr ? mWidgetManager->mButtonsDown : 0;
}

void TeskAppBase::WidgetsAppFocus(bool gained)
{
    if (mWidgetManager == nullptr)
        return;
    if (gained)
        mWidgetManager->AppGotFocus();
    else
        mWidgetManager->AppLostFocus();
}

void TeskAppBase::WidgetsReleaseMouseCapture()
{
    if (mWidgetManager != nullptr)
        mWidgetManager->ReleaseMouseCapture();
}

void TeskAppBase::WidgetsLastMousePosition(int& x, int& y)
{
    x = mWidgetManager != nullptr ? mWidgetManager->mLastMouseX : 0;
    y = mWidgetManager != nullptr ? mWidgetManager->mLastMouseY : 0;
}

// Resets the key table directly, so no widget receives a KeyUp for keys that were held.
void TeskAppBase::WidgetsClearKeysDown()
{
    if (mWidgetManager != nullptr)
        std::fill(std::begin(mWidgetManager->mKeyDown), std::end(mWidgetManager->mKeyDown), false);
}

// Deletes at once, so nothing may still use the widget; null is allowed.
void TeskAppBase::DeleteWidget(Widget* widget)
{
    delete widget;
}

// The new dialog is not registered anywhere until it is passed to AddDialog.
Dialog* TeskAppBase::NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

// Registers a dialog under an id, replacing the one that holds it. A null dialog still runs
// KillDialog for the id and then stops. Adding a real dialog needs mWidgetManager to exist.
void TeskAppBase::AddDialog(int id, Dialog* dialog)
{
    // Adding the dialog that already holds the id again must not delete it.
    if (dialog != nullptr && GetDialog(id) == dialog)
        RemoveDialog(id, true, false);
    KillDialog(id);
    if (dialog == nullptr)
        return;
    // A width of zero is taken as not yet laid out. In an 800 by 600 application the dialog
    // becomes 400 wide and lands at x 200, y 120, with the height it asks for at that width.
    if (dialog->mWidth == 0)
    {
        int width = mWidth / 2;
        int height = dialog->GetPreferredHeight(width);
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, height);
    }
    // The map, the list and the widget manager must agree on which dialogs are present;
    // RemoveDialog takes the dialog out of the map and list together.
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    // The dialog joins the widget tree before it becomes modal. ModalOpen is balanced by
    // ModalClose in RemoveDialog, so IsModal must give the same answer both times.
    if (dialog->IsModal())
    {
        mWidgetManager->PushModalDefault(dialog);
        ModalOpen();
    }
}

void TeskAppBase::AddDialogByPointer(Dialog* dialog)
{
    if (dialog != nullptr)
        AddDialog(dialog->mId, dialog);
}

void TeskAppBase::KillDialogByPointer(Dialog* dialog)
{
    if (dialog != nullptr)
        KillDialog(dialog->mId);
}

// Returns false for an unknown id. With both flags false the dialog leaves the map and list but
// stays in the widget tree.
bool TeskAppBase::RemoveDialog(int id, bool removeWidget, bool deleteWidget)
{
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    // A result still at -1 becomes 0; one that was already set is kept.
    if (dialog->mResult == -1)
        dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    // Deleting implies removal, so that the tree does not keep a pointer to a deleted dialog.
    if (removeWidget || deleteWidget)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal())
    {
        ModalClose();
        mWidgetManager->PopModal(dialog);
    }
    // Deletion comes last because the modal steps above still use the dialog.
    if (deleteWidget)
        SafeDeleteWidget(dialog);
    return true;
}

} // namespace Tesk
