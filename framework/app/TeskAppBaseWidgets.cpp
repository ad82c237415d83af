// Every call the application object makes into the widget tree. The widget manager is made by the
// widget tree's own code; until an application has one, mWidgetManager is null and input, updates
// and drawing have no receiver, so each call here hands nothing on.
#include "TeskAppBase.h"

namespace Tesk
{

bool TeskAppBase::WidgetsUpdateFrame()
{
    return false;
}

void TeskAppBase::WidgetsUpdateFrameFraction(float) {}

bool TeskAppBase::WidgetsDrawScreen()
{
    return false;
}

void TeskAppBase::WidgetsMarkAllDirty() {}
void TeskAppBase::WidgetsSystemColorsChanged() {}
void TeskAppBase::WidgetsKeyDown(int) {}
void TeskAppBase::WidgetsKeyUp(int) {}
void TeskAppBase::WidgetsKeyChar(int) {}
void TeskAppBase::WidgetsMouseWheel(int) {}
void TeskAppBase::WidgetsMapMouseToGame(int&, int&) {}
void TeskAppBase::WidgetsMouseMove(int, int) {}
void TeskAppBase::WidgetsMouseDown(int, int, int) {}
void TeskAppBase::WidgetsMouseUp(int, int, int) {}
void TeskAppBase::WidgetsMouseExit(int, int) {}

int TeskAppBase::WidgetsDownButtons()
{
    return 0;
}

void TeskAppBase::WidgetsAppFocus(bool) {}
void TeskAppBase::WidgetsReleaseMouseCapture() {}
void TeskAppBase::WidgetsClearKeysDown() {}

// Dialogs are widgets: without the widget tree none can be made, and only the bookkeeping of the
// dialog map and list applies.
Dialog* TeskAppBase::NewDialog(int, bool, const std::string&, const std::string&, const std::string&, int)
{
    return nullptr;
}

void TeskAppBase::AddDialog(int id, Dialog* dialog)
{
    KillDialog(id);
    if (dialog == nullptr)
        return;
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
}

void TeskAppBase::AddDialogByPointer(Dialog*) {}
void TeskAppBase::KillDialogByPointer(Dialog*) {}

bool TeskAppBase::RemoveDialog(int id, bool, bool)
{
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    mDialogList.remove(it->second);
    mDialogMap.erase(it);
    return true;
}

// A widget can only have been queued by code that has the widget tree, which deletes it.
void TeskAppBase::DeleteWidget(Widget*) {}

} // namespace Tesk
