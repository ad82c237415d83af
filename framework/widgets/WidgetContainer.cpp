/*
 * Keeps a container's children in a list ordered by mZOrder, lowest first, and runs the recursive
 * walks over the tree. Updating and drawing go from back to front, while FindWidgetAt goes from
 * front to back so that the topmost widget wins. Dirty marks climb to the root, which alone works
 * out which of its direct children overlap. UpdateTree and UpdateTreeFraction share one cursor
 * that Unlink moves along, so children may be removed or reordered during an update. The container
 * doesn't own its children unless RemoveAllWidgets is told to delete them.
 */
#include "WidgetContainer.h"

#include <algorithm>

#include "Graphics.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace Tesk
{

namespace
{

// MarkOverlapsBelow may stop at such a widget, since nothing under it shows through.
bool IsOpaque(const Widget* widget)
{
    return !widget->mHasTransparencies && !widget->mHasAlpha;
}

} // namespace

// The list is released only; children stay alive but no longer point at this container.
WidgetContainer::~WidgetContainer()
{
    // A child that has since been given another parent keeps it. For the others, a stale pointer
    // would make their destructors call RemoveWidget on a destroyed container.
    for (Widget* child : mChildren)
        if (child->mParent == this)
            child->mParent = nullptr;
}

Rect WidgetContainer::GetRect()
{
    return Rect(mX, mY, mWidth, mHeight);
}

// Both rectangles must share a coordinate space, so this suits siblings. Touching edges don't
// count: x 0 with width 10 does not intersect x 10.
bool WidgetContainer::Intersects(WidgetContainer* other)
{
    Rect a = GetRect();
    Rect b = other->GetRect();
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight &&
           b.mY < a.mY + a.mHeight;
}

WidgetList::iterator WidgetContainer::Find(Widget* child)
{
    return std::find(mChildren.begin(), mChildren.end(), child);
}

// If the running update walk stands on this child, the cursor steps on before the erase
// invalidates it, and the flag tells the loop not to step again. With A, B, C and B removing
// itself, the cursor goes to C and C is still visited. The iterator must point at a child, not at
// end().
void WidgetContainer::Unlink(WidgetList::iterator it)
{
    if (mUpdateCursor == it)
    {
        ++mUpdateCursor;
        mUpdateCursorMoved = true;
    }
    mChildren.erase(it);
}

// Inserts next to the hint as closely as the ordering allows. With orders 0, 1, 1, 2 and a new 1,
// a hint of end() places it after the second 1, in front of its equals, and begin() places it
// before the first 1, behind them.
void WidgetContainer::InsertByZOrder(WidgetList::iterator hint, Widget* widget)
{
    int z = widget->mZOrder;
    auto it = hint;
    while (it != mChildren.end() && (*it)->mZOrder < z)
        ++it;
    if (it != mChildren.end() && (it == mChildren.begin() || (*it)->mZOrder == z))
    {
        mChildren.insert(it, widget);
        return;
    }
    // Reached when no equal neighbour was found going forward; the search goes back to the last
    // child not above z and inserts after it.
    while (it != mChildren.begin())
    {
        --it;
        if ((*it)->mZOrder <= z)
        {
            mChildren.insert(std::next(it), widget);
            return;
        }
    }
    mChildren.push_front(widget);
}

// Adding a child twice does nothing. Only this list is checked, so the child must have been
// removed from an earlier parent first.
void WidgetContainer::AddWidget(Widget* child)
{
    if (Find(child) != mChildren.end())
        return;
    InsertByZOrder(mChildren.end(), child);
    // Both pointers are set before AddedToManager so that its overrides can already use them.
    child->mManager = mManager;
    child->mParent = this;
    if (mManager != nullptr)
    {
        child->AddedToManager(mManager);
        child->MarkDirtyWithOverlaps();
        mManager->RecheckMouse();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* child)
{
    if (Find(child) == mChildren.end())
        return;
    // Detaching comes before unlinking because the dirty marking inside it looks the child up in
    // this list.
    child->DetachFromManager();
    // Detaching runs overrides that may have changed the list meanwhile.
    auto it = Find(child);
    if (it == mChildren.end())
        return;
    child->mParent = nullptr;
    Unlink(it);
}

bool WidgetContainer::HasWidget(Widget* child)
{
    return Find(child) != mChildren.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

// Takes the front child anew each round, as removal can run overrides that change the list.
// Recursion must come before the delete, and deleting without it leaves the grandchildren alive
// with no parent.
void WidgetContainer::RemoveAllWidgets(bool deleteThem, bool recursive)
{
    while (!mChildren.empty())
    {
        Widget* child = mChildren.front();
        RemoveWidget(child);
        if (recursive)
            child->RemoveAllWidgets(deleteThem, recursive);
        if (deleteThem)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// Depth-first search in drawing order: whichever of the two turns up first is the lower one, so an
// ancestor counts as below its descendants. The result means something only once found is set; if
// neither is in the tree, IsBelow returns false.
bool WidgetContainer::IsBelowSearch(WidgetContainer* a, WidgetContainer* b, bool* found)
{
    for (Widget* child : mChildren)
    {
        if (child == a)
        {
            *found = true;
            return true;
        }
        if (child == b)
        {
            *found = true;
            return false;
        }
        bool result = child->IsBelowSearch(a, b, found);
        if (*found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBelow(WidgetContainer* a, WidgetContainer* b)
{
    bool found = false;
    return IsBelowSearch(a, b, &found);
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mChildren)
    {
        // Set beforehand so that the child's own MarkDirty returns at once in MarkChildDirty and
        // skips the overlap search.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::MoveChild(Widget* child, bool toFront, Widget* reference, bool inFront)
{
    auto it = Find(child);
    if (it == mChildren.end())
        return;
    // Unlinking comes before the hints are taken, because begin() could be the child's own node,
    // which is erased here.
    Unlink(it);
    auto hint = toFront ? mChildren.end() : mChildren.begin();
    if (reference != nullptr)
    {
        // A missing reference, or the child itself, falls back to the front. The child's mZOrder
        // still rules: moving an order 0 widget in front of an order 5 one puts it only at the
        // front of the 0s.
        auto ref = reference == child ? mChildren.end() : Find(reference);
        hint = ref == mChildren.end() ? mChildren.end() : (inFront ? std::next(ref) : ref);
    }
    InsertByZOrder(hint, child);
    child->ZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* child)
{
    MoveChild(child, true, nullptr, false);
}

void WidgetContainer::SendToBack(Widget* child)
{
    MoveChild(child, false, nullptr, false);
}

void WidgetContainer::MoveBehind(Widget* child, Widget* reference)
{
    MoveChild(child, true, reference, false);
}

void WidgetContainer::MoveInFront(Widget* child, Widget* reference)
{
    MoveChild(child, true, reference, true);
}

Point WidgetContainer::GetAbsolutePos()
{
    if (mParent == nullptr)
        return Point(mX, mY);
    Point parent = mParent->GetAbsolutePos();
    return Point(mX + parent.mX, mY + parent.mY);
}

// Opaque children need just the widgets above them repainted, while a child with alpha also needs
// what lies beneath. The early return on mDirty is what ends the recursion between siblings that
// overlap each other.
void WidgetContainer::MarkChildDirty(Widget* child)
{
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr || !child->mVisible)
        return;
    if (child->mHasAlpha)
    {
        MarkChildDirtyWithOverlaps(child);
        return;
    }
    auto it = Find(child);
    if (it == mChildren.end())
        return;
    for (++it; it != mChildren.end(); ++it)
        if ((*it)->mVisible && (*it)->Intersects(child))
            MarkChildDirty(*it);
}

void WidgetContainer::MarkDirty()
{
    // The cast relies on a container with a parent being a Widget, as AddWidget accepts nothing
    // else.
    if (mParent != nullptr)
        mParent->MarkChildDirty(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkOverlapsBelow(WidgetList::iterator it, Widget* child)
{
    // Clipped to this container, so a widget covering just the visible part is enough to stop the
    // search. A child at x -10, 50 wide, leaves x 0 to 39 to be covered.
    Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    while (it != mChildren.begin())
    {
        --it;
        Widget* widget = *it;
        if (!widget->mVisible)
            continue;
        // Holding two opposite corners means holding the whole area; the -1 is there because
        // Contains excludes the far edges.
        if (IsOpaque(widget) && widget->Contains(area.mX, area.mY) &&
            widget->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1))
        {
            widget->MarkDirty();
            return;
        }
        if (widget->Intersects(child))
            MarkChildDirty(widget);
    }
}

void WidgetContainer::MarkChildDirtyWithOverlaps(Widget* child)
{
    MarkDirtyWithOverlaps();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto it = Find(child);
    if (it == mChildren.end())
        return;
    MarkOverlapsBelow(it, child);
    // Starts at the child itself, which is already dirty and so returns immediately from
    // MarkChildDirty.
    for (; it != mChildren.end(); ++it)
        if ((*it)->mVisible && (*it)->Intersects(child))
            MarkChildDirty(*it);
}

void WidgetContainer::MarkDirtyWithOverlaps()
{
    if (mParent != nullptr)
        mParent->MarkChildDirtyWithOverlaps(static_cast<Widget*>(this));
    else
        mDirty = true;
}

// Hands the manager down the whole subtree, so an override must call this version or its
// descendants stay unattached.
void WidgetContainer::AddedToManager(WidgetManager* manager)
{
    for (Widget* child : mChildren)
    {
        child->mManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

// The manager comes as an argument because a child's mManager may already be null when
// DetachFromManager leads here.
void WidgetContainer::RemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : mChildren)
    {
        manager->ForgetWidget(child);
        child->RemovedFromManager(manager);
        child->mManager = nullptr;
    }
    if (manager->mPopupWidget != nullptr && manager->mPopupWidget == this)
        manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update()
{
    ++mUpdateCount;
}

void WidgetContainer::UpdateTree(ModalFlagState* state)
{
    ModalFlagStateSaver saver(state, mFlagsChange);
    int flags = state->GetActiveFlags();
    if ((flags & WIDGETFLAGS_MARK_DIRTY) != 0)
        MarkDirty();
    // Held locally because Update may detach this container and null mManager while the loop below
    // still needs the manager.
    WidgetManager* manager = mManager;
    if (manager == nullptr)
        return;
    // A child that brings itself to the front while updating is met again later in the same walk;
    // the stored count keeps its Update from running twice for one manager count.
    if ((flags & WIDGETFLAGS_UPDATE) != 0 && mLastManagerUpdateCount != manager->mUpdateCount)
    {
        mLastManagerUpdateCount = manager->mUpdateCount;
        Update();
    }
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end())
    {
        mUpdateCursorMoved = false;
        Widget* child = *mUpdateCursor;
        // Later siblings lie above the modal widget and are visited with the same state.
        if (child == manager->mModalWidget)
            state->mAtOrAboveModal = true;
        child->UpdateTree(state);
        if (!mUpdateCursorMoved)
            ++mUpdateCursor;
    }
    // If a child's call walks this same container again, the cursor is left at end(), and the true
    // flag stops the outer loop from stepping past it.
    mUpdateCursorMoved = true;
}

void WidgetContainer::UpdateFraction(float) {}

// Unlike UpdateTree this has no count check, so it can run several times between two updates, and
// it also works without a manager.
void WidgetContainer::UpdateTreeFraction(ModalFlagState* state, float fraction)
{
    ModalFlagStateSaver saver(state, mFlagsChange);
    if ((state->GetActiveFlags() & WIDGETFLAGS_UPDATE) != 0)
        UpdateFraction(fraction);
    Widget* modal = mManager != nullptr ? mManager->mModalWidget : nullptr;
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end())
    {
        mUpdateCursorMoved = false;
        Widget* child = *mUpdateCursor;
        if (child == modal)
            state->mAtOrAboveModal = true;
        child->UpdateTreeFraction(state, fraction);
        if (!mUpdateCursorMoved)
            ++mUpdateCursor;
    }
    mUpdateCursorMoved = true;
}

void WidgetContainer::Draw(Graphics*) {}

// Draws each visible child whether dirty or not. The loop has no cursor like the update walks, so
// a Draw override must not add or remove siblings.
void WidgetContainer::DrawTree(ModalFlagState* state, Graphics* g)
{
    if (mManager != nullptr && mManager->mLowestOverlayPriority < mOverlayPriority)
        mManager->FlushOverlays(mOverlayPriority);
    ModalFlagStateSaver saver(state, mFlagsChange);
    int flags = state->GetActiveFlags();
    if (mClips && (flags & WIDGETFLAGS_CLIP) != 0)
        g->IntersectClipRect(0, 0, mWidth, mHeight);
    if (mChildren.empty())
    {
        // A leaf may change g freely, as its parent gave it a copy; with children, the push and
        // pop keep Draw's changes from reaching them.
        if ((flags & WIDGETFLAGS_DRAW) != 0)
            Draw(g);
        return;
    }
    if ((flags & WIDGETFLAGS_DRAW) != 0)
    {
        g->PushState();
        Draw(g);
        g->PopState();
    }
    Widget* modal = mManager != nullptr ? mManager->mModalWidget : nullptr;
    for (Widget* child : mChildren)
    {
        if (!child->mVisible)
            continue;
        if (child == modal)
            state->mAtOrAboveModal = true;
        Graphics childGraphics(*g);
        childGraphics.Translate(child->mX, child->mY);
        child->DrawTree(state, &childGraphics);
        // Cleared after drawing, so a child that marks itself dirty inside its own Draw loses that
        // mark.
        child->mDirty = false;
    }
}

void WidgetContainer::SystemColorsChangedTree()
{
    SystemColorsChanged();
    for (Widget* child : mChildren)
        child->SystemColorsChangedTree();
}

void WidgetContainer::SystemColorsChanged() {}

// Searches a child's descendants before the child itself and without a bounds check, so a
// grandchild sticking out of its parent can still be hit. Coordinates are relative to this
// container; relX and relY are written on a hit only.
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, bool* found, int* relX, int* relY)
{
    flags = mFlagsChange.ApplyTo(flags);
    bool belowModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it)
    {
        Widget* child = *it;
        int word = child->mFlagsChange.ApplyTo(flags);
        // Set only when there is a manager, so mManager needs no test here.
        if (belowModal)
            word = mManager->mBelowModalChange.ApplyTo(word);
        if ((word & WIDGETFLAGS_ALLOW_MOUSE) != 0 && child->mVisible)
        {
            int cx = x - child->mX;
            int cy = y - child->mY;
            bool childFound = false;
            Widget* hit = child->FindWidgetAt(cx, cy, word, &childFound, relX, relY);
            if (childFound)
            {
                if (found != nullptr)
                    *found = true;
                return hit;
            }
            Rect inset = child->GetInsetRect();
            bool inside =
                x >= inset.mX && x < inset.mX + inset.mWidth && y >= inset.mY && y < inset.mY + inset.mHeight;
            if (child->mMouseVisible && inside && child->IsPointVisible(cx, cy))
            {
                if (found != nullptr)
                    *found = true;
                if (relX != nullptr)
                    *relX = cx;
                if (relY != nullptr)
                    *relY = cy;
                return child;
            }
        }
        // Tested after the modal child was searched, so the restriction begins with the siblings
        // beneath it.
        if (mManager != nullptr && child == mManager->mModalWidget)
            belowModal = true;
    }
    if (found != nullptr)
        *found = false;
    return nullptr;
}

} // namespace Tesk
