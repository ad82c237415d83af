/*
 * Supplies the default behaviour for elements of the widget tree, from visibility, colours and
 * geometry to input slots and leaving the manager. Setters store the new state and mark what has
 * to be redrawn through the parent chain; SetVisible and Resize also ask the manager to recheck
 * the mouse, since the widget under it may have changed. Move, ResizeRect and Layout all end in
 * the virtual Resize, so an override there sees them too. The manager pointer is null while a
 * widget is unattached, and its state can still be set then.
 */
#include "Widget.h"

#include "Graphics.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"

namespace Tesk
{

// The default key pointer is cleared first because RemoveWidget detaches this widget and nulls
// mManager. Derived destructors have already run, so virtual calls made while detaching reach
// Widget's versions and not a subclass's RemovedFromManager.
Widget::~Widget()
{
    if (mManager != nullptr && mManager->mDefaultKeyWidget == this)
        mManager->mDefaultKeyWidget = nullptr;
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void Widget::Update()
{
    WidgetContainer::Update();
}

void Widget::UpdateFraction(float) {}
void Widget::Draw(Graphics*) {}
void Widget::ZOrderChanged() {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    // Hiding needs the overlap form because widgets beneath this one become visible and must be
    // repainted as well.
    if (visible)
        MarkDirty();
    else
        MarkDirtyWithOverlaps();
    if (mManager != nullptr)
        mManager->RecheckMouse();
}

void Widget::SetColorsRGBA(const int rows[][4], int count)
{
    // Emptying the table first drops old entries at count and beyond, so lookups there get the
    // fallback again.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
    MarkDirty();
}

void Widget::SetColorsRGB(const int rows[][3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(rows[i][0], rows[i][1], rows[i][2], 255));
    MarkDirty();
}

// Negative indices are ignored and a short table grows: setting index 4 in a table of 2 makes it 5
// long, with entries 2 and 3 holding a default Color. GetColorOr then returns those fillers, not
// its fallback.
void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (mColors.size() < static_cast<size_t>(index) + 1)
        mColors.resize(static_cast<size_t>(index) + 1, Color());
    mColors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback)
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return fallback;
    return mColors[static_cast<size_t>(index)];
}

// The result refers into mColors, so a later SetColor that grows the table can leave it dangling;
// copy it if it must last.
const Color& Widget::GetColor(int index)
{
    static const Color black;
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return black;
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mManager != nullptr)
        mManager->ForgetWidget(this);
    MarkDirty();
    if (!disabled && mManager != nullptr && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->BroadcastMouseMove(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool on)
{
    if (mManager != nullptr && mManager->mApp != nullptr)
        mManager->mApp->SetCursor(on ? 1 : 0);
}

void Widget::ResizeRect(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // This must precede the assignments: the overlap search reads the widget's current rectangle,
    // and here that is still the area being vacated.
    MarkDirtyWithOverlaps();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager != nullptr)
        mManager->RecheckMouse();
}

void Widget::Move(int x, int y)
{
    Resize(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

// Drops the priority and forwards to DrawOverlay; a widget that defers several overlays overrides
// this one to tell them apart.
void Widget::DrawOverlayLayer(Graphics* g, int)
{
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyChar(char) {}

// Key code 9 moves the focus along the tab links, backwards while key 16 is held. A null link
// leaves the focus alone, and an override that doesn't call this version loses the behaviour.
void Widget::KeyDown(int keyCode)
{
    if (keyCode != 9 || mManager == nullptr)
        return;
    Widget* target = mManager->mKeyDown[16] ? mPrevTabWidget : mNextTabWidget;
    if (target != nullptr)
        mManager->SetFocus(target);
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseButtonDown(int, int, int, int) {}

// The click count also encodes the button: 3 becomes one click of button 2, a negative count
// becomes button 1, so -2 is its double click, and other values go to button 0 unchanged. An
// override that doesn't chain here stops MouseButtonDown from being called.
void Widget::MouseDown(int x, int y, int clickCount)
{
    if (clickCount == 3)
        MouseButtonDown(x, y, 2, 1);
    else if (clickCount < 0)
        MouseButtonDown(x, y, 1, -clickCount);
    else
        MouseButtonDown(x, y, 0, clickCount);
}

void Widget::MouseButtonUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int clickCount)
{
    MouseUpAt(x, y);
    if (clickCount == 3)
        MouseButtonUp(x, y, 2, 1);
    else if (clickCount < 0)
        MouseButtonUp(x, y, 1, -clickCount);
    else
        MouseButtonUp(x, y, 0, clickCount);
}

void Widget::MouseUpAt(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

// FindWidgetAt asks this last, with coordinates relative to the widget, so an override can let
// clicks through transparent parts.
bool Widget::IsPointVisible(int, int)
{
    return true;
}

// Takes coordinates in the parent's space, and the right and bottom edges are exclusive: with mX
// 10 and mWidth 5, x matches from 10 to 14.
bool Widget::Contains(int x, int y)
{
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

// Stays in the parent's space. Positive insets shrink the area FindWidgetAt accepts: a width of
// 100 with left 10 and right 5 gives 85, starting at mX + 10.
Rect Widget::GetInsetRect()
{
    return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
                mHeight - mInsets.mTop - mInsets.mBottom);
}

// Works from the leaves up and leaves the widget in its parent's list; RemoveWidget does the
// unlinking afterwards. The base RemovedFromManager walks the children again, so overrides must
// cope with being called more than once.
void Widget::DetachFromManager()
{
    WidgetManager* manager = mManager;
    if (manager == nullptr)
        return;
    for (Widget* child : mChildren)
        child->DetachFromManager();
    manager->ForgetWidget(this);
    manager->DropDeferredOverlays(this);
    // Entries stay on the stack and only their pointers are nulled, so closing a modal widget
    // later can't return to one that has gone.
    for (ModalStackEntry& entry : manager->mModalStack)
    {
        if (entry.mPrevModalWidget == this)
            entry.mPrevModalWidget = nullptr;
        if (entry.mPrevFocusWidget == this)
            entry.mPrevFocusWidget = nullptr;
    }
    RemovedFromManager(manager);
    // Needs the widget still linked, because the parent looks it up in its list to find the
    // overlapping siblings.
    if (mParent != nullptr)
        mParent->MarkChildDirtyWithOverlaps(this);
    mDirty = true;
    mManager = nullptr;
}

void Widget::DeferOverlay(int priority)
{
    if (mManager != nullptr)
        mManager->DeferOverlay(this, priority);
}

// Computes the rectangle from the flags and applies it with one Resize. Size flags have lower bits
// than position flags, so positions use the new size: with other at x 100 and 50 wide, SameWidth
// and SameRight with dw -10 and dx -5 give w 40 and x 105.
void Widget::Layout(int flags, Widget* other, int dx, int dy, int dw, int dh)
{
    if (other == nullptr)
        return;
    int ox = other->mX;
    int oy = other->mY;
    int ow = other->mWidth;
    int oh = other->mHeight;
    // Children are placed relative to their parent, so the parent's own origin must not be added.
    if (other == mParent)
        ox = oy = 0;
    int x = mX;
    int y = mY;
    int w = mWidth;
    int h = mHeight;
    // LAY_VCenter is the highest bit; a flag added above it needs this limit raised.
    for (int bit = 1; bit <= LAY_VCenter; bit <<= 1)
    {
        if ((flags & bit) == 0)
            continue;
        switch (bit)
        {
        case LAY_SameWidth:
            w = ow + dw;
            break;
        case LAY_SameHeight:
            h = oh + dh;
            break;
        case LAY_SetLeft:
            x = dx;
            break;
        case LAY_SetTop:
            y = dy;
            break;
        case LAY_SetWidth:
            w = dw;
            break;
        case LAY_SetHeight:
            h = dh;
            break;
        case LAY_Above:
            y = oy + dy - h;
            break;
        case LAY_Below:
            y = oy + oh + dy;
            break;
        case LAY_Right:
            x = ox + ow + dx;
            break;
        case LAY_Left:
            x = ox + dx - w;
            break;
        case LAY_SameLeft:
            x = ox + dx;
            break;
        case LAY_SameRight:
            x = ox + ow + dx - w;
            break;
        case LAY_SameTop:
            y = oy + dy;
            break;
        case LAY_SameBottom:
            y = oy + oh + dy - h;
            break;
        case LAY_GrowToRight:
            w = ox + ow + dw - x;
            break;
        case LAY_GrowToLeft:
            // Moves the right edge to other's left edge plus dw while x stays, so x has to lie
            // left of that point or the width turns negative.
            w = ox + dw - x;
            break;
        case LAY_GrowToTop:
            h = oy + dh - y;
            break;
        case LAY_GrowToBottom:
            h = oy + oh + dh - y;
            break;
        case LAY_HCenter:
            x = ox + dx + (ow - w) / 2;
            break;
        case LAY_VCenter:
            y = oy + dy + (oh - h) / 2;
            break;
        default:
            break;
        }
    }
    Resize(x, y, w, h);
}

} // namespace Tesk
