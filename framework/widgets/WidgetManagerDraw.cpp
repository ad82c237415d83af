// Frame updates, drawing of dirty top-level widgets and the deferred overlays.
#include "Graphics.h"
#include "TeskAppBase.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace Tesk
{

bool WidgetManager::UpdateFrame()
{
    ModalFlagState state;
    InitModalFlagState(&state);
    // Advanced before the recursion, so widgets updated in this pass already see the new number.
    ++mUpdateCount;
    mLastManagerUpdateCount = mUpdateCount;
    UpdateTree(&state);
    return mDirty;
}

// Leaves mUpdateCount alone, so fractional passes do not count as updates.
bool WidgetManager::UpdateFrameFraction(float fraction)
{
    ModalFlagState state;
    InitModalFlagState(&state);
    UpdateTreeFraction(&state, fraction);
    return mDirty;
}

// The display stand-in keeps its pixels in memory, so there is no surface to lock around the draw.
bool WidgetManager::DrawScreen()
{
    ModalFlagState state;
    InitModalFlagState(&state);
    int dirtyCount = 0;
    // With no dirty widget the drawing setup below is skipped, but overlays are still flushed.
    for (Widget* widget : mChildren)
        if (widget->mDirty)
            ++dirtyCount;
    mLowestOverlayPriority = INT_MAX;
    mDeferredOverlays.clear();

    Graphics screen(mScreenImage);
    // Points at a local object, so it must be reset before the function returns.
    mCurrentGraphics = &screen;
    bool drew = false;
    if (dirtyCount > 0)
    {
        Graphics shifted(screen);
        // The shift is made on a copy. FlushOverlays starts from the unshifted screen context and
        // applies the same shift itself.
        shifted.Translate(-mGameRect.mX, -mGameRect.mY);
        bool is3D = mApp != nullptr && mApp->Is3D();
        for (Widget* widget : mChildren)
        {
            // Tested before the skip below, so a modal widget that is clean or hidden still raises
            // the state for the widgets above it.
            if (widget == mModalWidget)
                state.mAtOrAboveModal = true;
            // A hidden widget keeps its dirty mark and is drawn once it becomes visible.
            if (!widget->mDirty || !widget->mVisible)
                continue;
            // Each widget gets its own copy, so one widget's translation does not add to the next.
            Graphics g(shifted);
            if (is3D)
                g.SetLinearFilter(true);
            else
                g.SetFastStretch(true);
            g.Translate(widget->mX, widget->mY);
            widget->DrawTree(&state, &g);
            widget->mDirty = false;
            drew = true;
        }
    }
    FlushOverlays(INT_MAX);
    mCurrentGraphics = nullptr;
    return drew;
}

// Draws the visible top-level widgets whether dirty or not, and leaves their dirty marks as they
// are.
void WidgetManager::DrawWidgetsTo(Graphics* g)
{
    mCurrentGraphics = g;
    ModalFlagState state;
    InitModalFlagState(&state);
    for (Widget* widget : mChildren)
    {
        if (!widget->mVisible)
            continue;
        Graphics copy(*g);
        copy.SetFastStretch(true);
        copy.Translate(widget->mX, widget->mY);
        widget->DrawTree(&state, &copy);
    }
    mCurrentGraphics = nullptr;
}

void WidgetManager::DeferOverlay(Widget* widget, int priority)
{
    if (widget == nullptr)
        return;
    mDeferredOverlays.push_back(DeferredOverlay{widget, priority});
    if (priority < mLowestOverlayPriority)
        mLowestOverlayPriority = priority;
}

void WidgetManager::DropDeferredOverlays(const Widget* widget)
{
    // Entries are blanked, not erased, so the indexes of a running FlushOverlays stay valid.
    for (DeferredOverlay& overlay : mDeferredOverlays)
        if (overlay.mWidget == widget)
            overlay.mWidget = nullptr;
}

// Entries are addressed by index: an overlay may request further overlays while it draws.
void WidgetManager::FlushOverlays(int maxPriority)
{
    if (mCurrentGraphics == nullptr)
        return;
    for (;;)
    {
        // Each pass draws one priority level and finds the next higher one. Requests with
        // priorities 5, 1 and 5 take two passes under an INT_MAX limit: the first draws the 1, the
        // second both 5s in the order they were requested.
        int level = mLowestOverlayPriority;
        int nextLevel = INT_MAX;
        bool pending = false;
        // The size is read again each round, so an overlay requested at the current level during
        // drawing is still drawn in this pass.
        for (size_t i = 0; i < mDeferredOverlays.size(); ++i)
        {
            Widget* widget = mDeferredOverlays[i].mWidget;
            int priority = mDeferredOverlays[i].mPriority;
            if (widget == nullptr)
                continue;
            if (priority != level)
            {
                pending = true;
                if (priority < nextLevel)
                    nextLevel = priority;
                continue;
            }
            Graphics g(*mCurrentGraphics);
            g.Translate(-mGameRect.mX, -mGameRect.mY);
            Point abs = widget->GetAbsolutePos();
            g.Translate(abs.mX, abs.mY);
            if (g.mIs3D)
                g.SetLinearFilter(true);
            else
                g.SetFastStretch(true);
            widget->DrawOverlayLayer(&g, priority);
            // Blanking marks the entry as drawn, so later passes skip it.
            mDeferredOverlays[i].mWidget = nullptr;
        }
        mLowestOverlayPriority = nextLevel;
        if (!pending)
        {
            mDeferredOverlays.clear();
            return;
        }
        // Levels from maxPriority upward stay queued for a later call, with mLowestOverlayPriority
        // already set to the next one.
        if (nextLevel >= maxPriority)
            return;
    }
}

} // namespace Tesk
