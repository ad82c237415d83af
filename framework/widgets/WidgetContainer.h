#pragma once
// The common base of the widget manager and every widget: an ordered child list (bottom of the
// z-order first), dirty marks that travel up to the top, and the update, fractional update and draw
// recursions with their flag words. A container never owns its children.

#include <list>

#include "Point.h"
#include "Rect.h"
#include "WidgetFlags.h"

namespace Tesk
{

class Graphics;
class Widget;
class WidgetManager;

using WidgetList = std::list<Widget*>;

class WidgetContainer
{
public:
    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateCursorMoved = false;
    WidgetList::iterator mUpdateCursor = mChildren.end();
    int mLastManagerUpdateCount = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClips = true;
    FlagsChange mFlagsChange;
    int mOverlayPriority = 0;
    int mZOrder = 0;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual ~WidgetContainer();
    virtual Rect GetRect();
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* child);
    virtual void RemoveWidget(Widget* child);
    virtual bool HasWidget(Widget* child);
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool deleteThem, bool recursive);
    virtual void SetFocus(Widget* widget);
    virtual bool IsBelow(WidgetContainer* a, WidgetContainer* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* child);
    virtual void SendToBack(Widget* child);
    virtual void MoveBehind(Widget* child, Widget* reference);
    virtual void MoveInFront(Widget* child, Widget* reference);
    virtual Point GetAbsolutePos();
    virtual void MarkChildDirty(Widget* child);
    virtual void MarkDirty();
    virtual void MarkChildDirtyWithOverlaps(Widget* child);
    virtual void MarkDirtyWithOverlaps();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(ModalFlagState* state);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateTreeFraction(ModalFlagState* state, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawTree(ModalFlagState* state, Graphics* g);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // Inserts by mZOrder, starting the search at hint (a position in mChildren).
    void InsertByZOrder(WidgetList::iterator hint, Widget* widget);
    Widget* FindWidgetAt(int x, int y, int flags, bool* found, int* relX, int* relY);
    bool IsBelowSearch(WidgetContainer* a, WidgetContainer* b, bool* found);

private:
    WidgetList::iterator Find(Widget* child);
    // Takes the child out of the list, stepping a running update loop's cursor past it first.
    void Unlink(WidgetList::iterator it);
    void MoveChild(Widget* child, bool toFront, Widget* reference, bool inFront);
    void MarkOverlapsBelow(WidgetList::iterator it, Widget* child);
};

} // namespace Tesk
