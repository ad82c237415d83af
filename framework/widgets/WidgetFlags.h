#pragma once
// The flag words that travel down the widget tree's recursions, and the changes containers and
// modal barriers apply to them.

namespace Tesk
{

enum WidgetFlags
{
    WIDGETFLAGS_UPDATE = 1,
    WIDGETFLAGS_MARK_DIRTY = 2,
    WIDGETFLAGS_DRAW = 4,
    WIDGETFLAGS_CLIP = 8,
    WIDGETFLAGS_ALLOW_MOUSE = 0x10,
    WIDGETFLAGS_ALLOW_FOCUS = 0x20,
};

class FlagsChange
{
public:
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    FlagsChange() = default;
    FlagsChange(int addFlags, int removeFlags) : mAddFlags(addFlags), mRemoveFlags(removeFlags) {}

    int ApplyTo(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

class ModalFlagState
{
public:
    int mAboveModalFlags = 0;
    int mBelowModalFlags = 0;
    bool mAtOrAboveModal = false;

    int GetActiveFlags() const { return mAtOrAboveModal ? mAboveModalFlags : mBelowModalFlags; }
    void ApplyChange(const FlagsChange& change)
    {
        mAboveModalFlags = change.ApplyTo(mAboveModalFlags);
        mBelowModalFlags = change.ApplyTo(mBelowModalFlags);
    }
};

// Applies a change to both words for one scope. mAtOrAboveModal is deliberately not restored: once
// the recursion has met the modal widget, everything visited afterwards is at or above it.
class ModalFlagStateSaver
{
public:
    ModalFlagStateSaver(ModalFlagState* state, const FlagsChange& change)
        : mState(state), mAbove(state->mAboveModalFlags), mBelow(state->mBelowModalFlags)
    {
        state->ApplyChange(change);
    }
    ~ModalFlagStateSaver()
    {
        mState->mAboveModalFlags = mAbove;
        mState->mBelowModalFlags = mBelow;
    }
    ModalFlagStateSaver(const ModalFlagStateSaver&) = delete;
    ModalFlagStateSaver& operator=(const ModalFlagStateSaver&) = delete;

private:
    ModalFlagState* mState;
    int mAbove;
    int mBelow;
};

} // namespace Tesk
