/*
 * Connects the pictures of the loaded panel scene to the members of ScreenSelect that the drawing,
 * hover and click code use. Two tables pair an object name with a member, and numbered pictures go
 * into arrays through FindNumbered. FindPanelObjects needs mPanel to be loaded, and must run again
 * if that scene is replaced, because the members point at its objects.
 */
#include "KivFile.h"
#include "ScreenSelect.h"
#include "TextHelpers.h"

#include <iterator>

namespace Tesk
{

namespace
{

// One row of a lookup table. The pointer to member names a field without an instance;
// FindPanelObjects applies it to itself.
struct PanelName
{
    const char* name;
    SceneObject* ScreenSelect::*member;
};

// Rows are looked up independently, so their order does not matter. A new picture needs a member
// of type SceneObject* and one row here.
constexpr PanelName kPanelNames[] = {
    {"CORNER_1", &ScreenSelect::mCorner1},
    {"CORNER_2A", &ScreenSelect::mCorner2A},
    {"CORNER_2", &ScreenSelect::mCorner2},
    {"CORNER_3", &ScreenSelect::mCorner3},
    {"CORNER_4", &ScreenSelect::mCorner4},
    {"LEFTCORNER", &ScreenSelect::mLeftCorner},
    {"RIGHTCORNER", &ScreenSelect::mRightCorner},
    {"LEFT_LAMP", &ScreenSelect::mLeftLamp},
    {"RIGHT_LAMP", &ScreenSelect::mRightLamp},
    {"LEFT", &ScreenSelect::mLeft},
    {"RIGHT", &ScreenSelect::mRight},
    {"TOP", &ScreenSelect::mTop},
    {"BOTTOM", &ScreenSelect::mBottom},
    {"CLOSE", &ScreenSelect::mClose},
    {"CLOSE_PRESSED", &ScreenSelect::mClosePressed},
    {"HINT_HIGHLIGHT", &ScreenSelect::mHintHighlight},
    {"HINT_PRESSED", &ScreenSelect::mHintPressedObject},
    {"HINT", &ScreenSelect::mHint},
    {"HINTBUTTON_HIGHLIGHT", &ScreenSelect::mHintButtonHighlight},
    {"HINTBUTTON_PRESSED", &ScreenSelect::mHintButtonPressed},
    {"HINTBUTTON", &ScreenSelect::mHintButton},
    {"HINT_EMPTY_HIGHLIGHT", &ScreenSelect::mHintEmptyHighlight},
    {"HINT_EMPTY_PRESSED", &ScreenSelect::mHintEmptyPressed},
    {"HINT_EMPTY", &ScreenSelect::mHintEmpty},
    {"DIARY_HIGHLIGHT", &ScreenSelect::mDiaryHighlight},
    {"DIARY_PRESSED", &ScreenSelect::mDiaryPressedObject},
    {"DIARY", &ScreenSelect::mDiaryButton},
    {"MENU_HIGHLIGHT", &ScreenSelect::mMenuHighlight},
    {"MENU_PRESSED", &ScreenSelect::mMenuPressedObject},
    {"MENU", &ScreenSelect::mMenu},
    {"OK_HIGHLIGHT", &ScreenSelect::mOkHighlight},
    {"OK_PRESSED", &ScreenSelect::mOkPressedObject},
    {"OK", &ScreenSelect::mOk},
    {"SLOT", &ScreenSelect::mSlot},
    {"LARROW", &ScreenSelect::mLeftArrow},
    {"ARROW_LEFT_HIGHLIGHT", &ScreenSelect::mLeftArrowHighlight},
    {"RARROW", &ScreenSelect::mRightArrow},
    {"ARROW_RIGHT_HIGHLIGHT", &ScreenSelect::mRightArrowHighlight},
    {"PANEL", &ScreenSelect::mPanelObject},
    {"SG_HIGHLIGHT", &ScreenSelect::mGuideHighlight},
    {"SG_PRESSED", &ScreenSelect::mGuidePressedObject},
    {"SG", &ScreenSelect::mGuide},
};

constexpr PanelName kPanelExtras[] = {
    {"BLOOD", &ScreenSelect::mBlood},
    {"SNAKES", &ScreenSelect::mSnakes},
    {"WING_LEFT", &ScreenSelect::mWingLeft},
    {"WING_RIGHT", &ScreenSelect::mWingRight},
    {"HEART_SHADOW", &ScreenSelect::mHeartShadow},
    {"LENSFLARE", &ScreenSelect::mLensFlare},
    {"TASKS", &ScreenSelect::mTasks},
    {"LATASK", &ScreenSelect::mLeftTask},
    {"LATASK_A", &ScreenSelect::mLeftTaskActive},
    {"RATASK", &ScreenSelect::mRightTask},
    {"RATASK_A", &ScreenSelect::mRightTaskActive},
};

// Names count from 1 and the array from 0: with "HEART_%d", HEART_1 goes to out[0]. The format
// must take exactly one int, and out must have room for count pointers.
void FindNumbered(const KivFile& panel, const char* format, SceneObject** out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = panel.FindObject(FormatString(format, i + 1).c_str());
}

} // namespace

void ScreenSelect::FindPanelObjects()
{
    for (const PanelName& entry : kPanelNames)
        this->*entry.member = mPanel->FindObject(entry.name);
    // This shifts the loaded object itself, so a second call on the same panel would add another
    // 10.
    if (mPanelObject != nullptr)
        mPanelObject->mHomeY += 10;
    // The counts come from the member arrays, so enlarging one makes the next number be looked up
    // too. Slot 0 of mDiaryFrames, DIARY_1, is the picture the input code tests for diary clicks.
    FindNumbered(*mPanel, "DIARY_%d", mDiaryFrames, static_cast<int>(std::size(mDiaryFrames)));
    FindNumbered(*mPanel, "HINT_FRAME_%d", mHintFrames, static_cast<int>(std::size(mHintFrames)));
    FindNumbered(*mPanel, "HEART_%d", mHearts, static_cast<int>(std::size(mHearts)));
    for (const PanelName& entry : kPanelExtras)
        this->*entry.member = mPanel->FindObject(entry.name);
}

} // namespace Tesk
