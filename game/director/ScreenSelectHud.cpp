/*
 * Draws everything that lies over the scene: task pages, panel, hint meter, buttons, labels,
 * carried part and tips. DrawHud calls the pieces from back to front, and the middle of the panel
 * shows the hidden-object list, a puzzle's instructions or the item strip. Positions are worked
 * out from the screen size on each draw and written into the scene objects. The pieces share the
 * panel's origin and the Graphics state, so one that changes the origin, clip, tint or draw mode
 * has to put it back.
 */
#include "Color.h"
#include "DirectorServices.h"
#include "DrawMode.h"
#include "Image.h"
#include "KivFile.h"
#include "ParticleEmitter.h"
#include "Player.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScreenSelectDrawing.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

using ScreenDrawing::DrawLabel;
using ScreenDrawing::FontHeight;

namespace
{

// Task flags are looked up as TASK1 to TASK200; a higher number would not be seen.
constexpr int kTaskFlags = 200;
// Three columns of four lines: the list shows at most twelve entries.
constexpr int kHoColumns = 3;
constexpr int kHoLines = 4;

// The first of the three looks that its state picks; null when the scene lacks it.
SceneObject* PickLook(bool pressed, bool over, SceneObject* pressedLook, SceneObject* overLook,
                      SceneObject* plain)
{
    // Pressed wins over hovered. A missing look is not replaced by the plain one; the button is
    // then not drawn.
    return pressed ? pressedLook : over ? overLook : plain;
}

void DrawObject(Graphics* g, SceneObject* object)
{
    if (object != nullptr)
        object->Draw(g, nullptr, nullptr);
}

void Place(SceneObject* object, float x, float y)
{
    // Scenes may lack some of the looks, so callers pass them on without checking.
    if (object == nullptr)
        return;
    object->mX = x;
    object->mY = y;
    object->InvalidateQuad();
}

} // namespace

void ScreenSelect::DrawHud(Graphics* g)
{
    if (!mGuiVisible || g == nullptr)
        return;
    mPanel->Draw(nullptr, 0);
    mPanel->mOriginX = 0;
    mPanel->mOriginY = 0;
    const int alpha = mPanel->mAlpha;
    ScreenRecord* active = GetActiveScreen();
    const bool hoScreen = active != nullptr && active->mIsHoScene;

    // Hard mode hides the task pages; without services the game counts as not hard.
    if (mServices == nullptr || !mServices->IsHardMode())
        DrawTaskPages(g);
    DrawBox(g);
    DrawPanelPicture(g, hoScreen);
    DrawTipBanner(g, alpha);
    if (mItemsScene != nullptr)
        DrawHintMeter(g, alpha);
    DrawMenuButton(g, alpha);
    // Instructions take the strip's place while the puzzle has any. On a hidden-object screen both
    // give way to the list.
    const std::string instructions =
        active != nullptr && active->mPuzzle != nullptr ? active->mPuzzle->GetInstructions() : std::string();
    if (mItemsScene != nullptr && !hoScreen && instructions.empty())
        DrawStrip(g, alpha);
    if (!hoScreen && !instructions.empty())
        DrawInstructions(g, instructions, alpha);
    if (hoScreen)
        DrawHoList(g, *active, alpha);
    // From here on the order decides what covers what: the part in hand lies over the panel, the
    // fireworks over it, and the tip bubble and item label on top.
    DrawCarriedPart(g);
    if (mItemsScene != nullptr && mItemsScene->mEmitter != nullptr)
    {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        mItemsScene->mEmitter->Draw(g, nullptr, IMAGE_FIREWORKS, nullptr, nullptr);
        // The bubble and label drawn next need normal blending again.
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
    DrawTipBubble(g);
    DrawItemLabel(g, alpha);
}

// DrawPanelPicture has already set the panel's height for this draw, so labels placed from it
// slide along with the picture.
float ScreenSelect::PanelY() const
{
    // Without the panel picture its labels sit where a slid-in panel's top would be.
    return mPanelObject != nullptr ? mPanelObject->mY : static_cast<float>(ScreenHeight() - 65);
}

void ScreenSelect::DrawButtonLabel(Graphics* g, const char* id, const SceneObject* anchor, int alpha)
{
    // The anchor is the look just drawn, so a button without a picture gets no label either.
    if (anchor == nullptr || mServices == nullptr)
        return;
    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(255, 255, 255, alpha));
    DrawLabel(g, mServices->GetString(id), static_cast<int>(anchor->mX),
              static_cast<int>(static_cast<float>(mPanel->mOriginY) + anchor->mY + 5), TextJustifyCentered);
}

void ScreenSelect::DrawTaskPages(Graphics* g)
{
    if (mTasks == nullptr)
        return;
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    // At 1280 by 800 a slide of 0 puts the pages at (1320, 775), mostly outside the corner, and a
    // slide of 1 brings them to (1170, 680).
    const float slide = mTasks->mSparklePhase;
    const float x = static_cast<float>(W + 40) - 150 * slide;
    const float y = static_cast<float>(H - 25) - 95 * slide;
    const int alpha = mOverTasks || mTasksOpen ? 255 : 180;
    Place(mTasks, x, y);
    mTasks->mAlpha = static_cast<float>(alpha);
    DrawObject(g, mTasks);
    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(0, 0, 0, static_cast<int>(alpha * 0.9)));
    if (mServices != nullptr)
        DrawLabel(g, mServices->GetString("TASKS"), static_cast<int>(x - 115), static_cast<int>(y - 75),
                  TextJustifyLeft);
    if (slide <= 0)
        return;
    Rect box(static_cast<int>(x - 110), static_cast<int>(y - 60), 220, 150);
    int count = 0;
    // mTaskPage counts set flags, not flag numbers. With TASK3, TASK7 and TASK9 set, page 1 shows
    // TASK7. The loop runs on after drawing because the arrows below need the full count.
    for (int n = 1; n <= kTaskFlags; ++n)
    {
        const std::string name = FormatString("TASK%d", n);
        if (!mPlayer->SF.IsSet(name))
            continue;
        if (count == mTaskPage && mServices != nullptr)
            box.mY += g->DrawWrappedString(box, mServices->GetString(name), FontHeight(g), TextJustifyLeft);
        ++count;
    }
    if (count == 0)
        return;
    if (mTaskPage > 0)
    {
        Place(mLeftTask, x - 70, y - 5);
        DrawObject(g, mLeftTask);
        // The lit arrow is drawn over the plain one, not instead of it.
        if (mOverTaskLeft)
        {
            Place(mLeftTaskActive, x - 70, y - 5);
            DrawObject(g, mLeftTaskActive);
        }
    }
    // Pages count from 0, so the last is count - 1 and has no arrow to the right.
    if (mTaskPage < count - 1)
    {
        Place(mRightTask, x + 70, y - 5);
        DrawObject(g, mRightTask);
        if (mOverTaskRight)
        {
            Place(mRightTaskActive, x + 70, y - 5);
            DrawObject(g, mRightTaskActive);
        }
    }
}

void ScreenSelect::DrawPanelPicture(Graphics* g, bool hoScreen)
{
    if (mPanelObject == nullptr)
        return;
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    const int index = mPanel->FindObjectIndex("PANEL");
    const int h = index >= 0 ? mPanel->GetObjectHeight(static_cast<unsigned>(index)) : 0;
    // With a picture 140 high on a screen of 800, a slide of 1 gives y 730 and a slide of 0 gives
    // 825, lower by the height less 45.
    Place(mPanelObject, static_cast<float>(W / 2),
          static_cast<float>(h - 45) * (1 - mPanelSlide) + static_cast<float>(H - h / 2));
    mPanelObject->mHidden = 0;
    // Keeps the panel out of the outer 64 pixels on both sides; the full clip is set again below
    // for the pieces that follow.
    g->SetClipRect(64, 0, W - 128, H);
    DrawObject(g, mPanelObject);
    if (hoScreen)
        DrawObject(g, mPanelObject);
    g->SetClipRect(0, 0, W, H);
}

void ScreenSelect::DrawTipBanner(Graphics* g, int alpha)
{
    if (mTipTime <= 0)
        return;
    const int W = ScreenWidth();
    // Full strength until the time left drops below 1, then a fade: with alpha 255 and 0.5 left it
    // is 127.
    const int shown = static_cast<int>(static_cast<float>(alpha) * std::min(mTipTime, 1.0f));
    g->SetFont(FONT_CORVANEMEDIUM);
    const int spacing = FontHeight(g);
    // Measured with the same width and spacing as the drawing below, so the dark bar fits the
    // wrapped text.
    const int h = g->GetWrappedStringHeight(W - 180, mTipText, spacing);
    g->SetColor(Color(0, 0, 0, shown / 2));
    g->FillRect(0, 0, W, h + 5);
    g->SetColor(Color(255, 255, 255, shown));
    g->DrawWrappedString(Rect(90, 0, W - 180, h), mTipText, spacing, TextJustifyCentered);
}

void ScreenSelect::DrawHintMeter(Graphics* g, int alpha)
{
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    // The meter's objects keep a fixed distance from the right and bottom edges. At 1280 by 800
    // the shift is (10, 0).
    mPanel->mOriginX = W - 1270;
    mPanel->mOriginY = H - 800;
    DrawObject(g, mWingLeft);
    DrawObject(g, mWingRight);
    DrawObject(g, mSnakes);
    if (mBlood != nullptr)
    {
        const float y = mBlood->mY;
        // The level sinks by up to 60 pixels as the phase goes to 1; a phase of 0.5 lowers it by
        // 30. The old y is put back after drawing, or the shift would add up from one draw to the
        // next.
        Place(mBlood, mBlood->mX, y + static_cast<float>(static_cast<int>(mBlood->mSparklePhase * 60)));
        DrawObject(g, mBlood);
        Place(mBlood, mBlood->mX, y);
    }
    // The clamp keeps the index inside the three frames.
    DrawObject(g, mHintFrames[std::clamp(static_cast<int>(mHintFrame), 0, 2)]);
    // The guide and hint buttons are placed in screen coordinates, so the meter's shift must be
    // gone before they are drawn.
    mPanel->mOriginX = 0;
    mPanel->mOriginY = 0;

    // All three looks are moved, not only the one drawn, so a change of look does not shift the
    // button.
    for (SceneObject* look : {mGuide, mGuideHighlight, mGuidePressedObject})
        Place(look, static_cast<float>(W - 45), 15);
    SceneObject* guide = PickLook(mGuidePressed, mOverGuide, mGuidePressedObject, mGuideHighlight, mGuide);
    DrawObject(g, guide);
    DrawButtonLabel(g, "GUIDE", guide, alpha);

    for (SceneObject* look : {mHintButton, mHintButtonHighlight, mHintButtonPressed})
        Place(look, static_cast<float>(W - 57), static_cast<float>(H - 20));
    SceneObject* hint =
        PickLook(mHintPressed, mOverHintButton, mHintButtonPressed, mHintButtonHighlight, mHintButton);
    DrawObject(g, hint);
    ScreenRecord* active = GetActiveScreen();
    // The same test as in GiveHint, so the label tells what a click will do.
    const bool skip = active != nullptr && active->mPuzzle != nullptr && active->mPuzzle->CanSkip();
    DrawButtonLabel(g, skip ? "SKIP" : "HINT", hint, alpha);
}

void ScreenSelect::DrawMenuButton(Graphics* g, int alpha)
{
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    g->SetClipRect(0, 0, W, H);
    for (SceneObject* look : {mMenu, mMenuHighlight, mMenuPressedObject})
        if (look != nullptr)
            Place(look, look->mX, static_cast<float>(H - 20));
    // One value drives the whole animation: at 10 it picks frame 10, lifts the icon 10 pixels and
    // turns it by 15. The extra lift comes from frame 0, whichever frame is shown.
    const int frame = std::clamp(static_cast<int>(mDiaryBadge), 0, 15);
    SceneObject* icon = mDiaryFrames[frame];
    if (icon != nullptr && mMenu != nullptr)
    {
        const float lift = mDiaryFrames[0] != nullptr ? mDiaryFrames[0]->mSparklePhase : 0;
        Place(icon, mMenu->mX, mMenu->mY - 40 - lift * 15 - mDiaryBadge);
        icon->mRotation = mDiaryBadge * 1.5f;
        DrawObject(g, icon);
    }
    // The pencil is drawn only while the tween of its first object runs.
    if (mPencil != nullptr && !mPencil->mObjects.empty() && mPencil->mObjects.front()->mTween != nullptr &&
        mPencil->mObjects.front()->mTween->mRunning)
    {
        mPencil->mOriginX = 104;
        mPencil->mOriginY = H - 145;
        mPencil->Draw(g, 0);
    }
    SceneObject* menu = PickLook(mMenuPressed, mOverMenuButton, mMenuPressedObject, mMenuHighlight, mMenu);
    DrawObject(g, menu);
    DrawButtonLabel(g, "MENU", menu, alpha);
}

void ScreenSelect::DrawInstructions(Graphics* g, const std::string& text, int alpha)
{
    const int W = ScreenWidth();
    const float panelY = PanelY();
    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(255, 255, 255, alpha));
    if (mServices != nullptr)
        DrawLabel(g, mServices->GetString("HELP_HEADER"), W / 2, static_cast<int>(panelY - 33),
                  TextJustifyCentered);
    // Multiplied before dividing, as integer division first would give 0 for any alpha under 255.
    // Full alpha becomes 200, a little weaker than the header.
    g->SetColor(Color(255, 255, 255, alpha * 200 / 255));
    const int spacing = static_cast<int>(FontHeight(g) * 0.9);
    const int h = g->GetWrappedStringHeight(560, text, spacing);
    ScreenRecord* active = GetActiveScreen();
    const int offset =
        active != nullptr && active->mPuzzle != nullptr ? active->mPuzzle->GetInstructionsOffset() : 0;
    // The text is centred 25 pixels below the panel's y, moved by the puzzle's own offset: for a
    // panel at 700, a height of 60 and no offset the box starts at 695.
    const Rect box(W / 2 - 280,
                   static_cast<int>(static_cast<float>(offset) + panelY - static_cast<float>(h / 2) + 25),
                   560, h);
    g->DrawWrappedString(box, text, spacing, TextJustifyCentered);
}

void ScreenSelect::DrawHoList(Graphics* g, ScreenRecord& active, int alpha)
{
    const int W = ScreenWidth();
    const int top = static_cast<int>(PanelY());
    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(255, 255, 255, alpha));
    if (mServices != nullptr)
        DrawLabel(g, mServices->GetString("ITEMS"), W / 2, top - 33, TextJustifyCentered);
    KivFile* scene = active.mScene;
    if (scene == nullptr)
        return;
    // At a width of 1280 a column is 326 wide and the three are centred on 314, 640 and 966.
    const int columnWidth = (W - 300) / 3;
    int x = W / 2 - columnWidth;
    int y = top;
    int line = 0;
    int column = 0;
    for (int index : active.mHoSceneItems)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= scene->mObjects.size())
            continue;
        SceneObject& object = *scene->mObjects[static_cast<std::size_t>(index)];
        float f = object.mAlpha / 255;
        // The entry's place in the list becomes the object's home, in scene coordinates and hence
        // without the origin. DrawCarriedPart puts a part back there after drawing it at the
        // mouse.
        object.mHomeX = static_cast<float>(x - scene->mOriginX);
        object.mHomeY = static_cast<float>(y - scene->mOriginY - 4);
        const SceneObject* part = object.mPartTarget;
        const SceneObject* target = part != nullptr ? part->mPartTarget : nullptr;
        // A part still needed by a visible target is shown in blue and without a line through it,
        // though the object itself is hidden.
        if (object.mIsPart && object.mHidden && target != nullptr && !target->mHidden)
        {
            g->SetColor(Color(83, 83, 250, 200));
            f = 1;
        }
        else
        {
            // The grey follows the object's alpha: 250 while it is fully visible, 50 once it has
            // faded out.
            const int v = static_cast<int>(f * 200 + 50);
            g->SetColor(Color(v, v, v, 200));
        }
        DrawLabel(g, object.mLabel, x, y, TextJustifyCentered);
        if (f < 1)
        {
            const int w = g->GetStringWidth(object.mLabel);
            // The line through the name grows from the left as the object fades: at a quarter of
            // full alpha, a name 80 wide is struck through for 60 pixels.
            g->FillRect(x - w / 2, y - 4, static_cast<int>((1 - f) * static_cast<float>(w)), 1);
        }
        y += 18;
        // Entries run down a column before the next begins. Those after the twelfth valid one get
        // neither a label nor a home position.
        if (++line < kHoLines)
            continue;
        line = 0;
        x += columnWidth;
        y = top;
        if (++column == kHoColumns)
            break;
    }
}

void ScreenSelect::DrawCarriedPart(Graphics* g)
{
    if (mCarriedPart != nullptr)
    {
        SceneObject& part = *mCarriedPart;
        const KivFile* scene = part.mScene;
        // The part is moved and recoloured only for this drawing; its alpha and home position are
        // set again afterwards, so the rest of the game does not see the mouse position.
        const float saved = part.mAlpha;
        part.mAlpha = 200;
        Place(&part, static_cast<float>(mMouseX - (scene != nullptr ? scene->mOriginX : 0)),
              static_cast<float>(mMouseY - (scene != nullptr ? scene->mOriginY : 0)));
        part.Draw(g, nullptr, nullptr);
        part.mAdditive = 1;
        // A second, additive pass makes the part pulse, its strength swinging between 0 and 100.
        part.mAlpha = std::fabs(std::sin(mClock * 5) * 100);
        part.Draw(g, nullptr, nullptr);
        part.mAdditive = 0;
        part.mAlpha = saved;
        Place(&part, part.mHomeX, part.mHomeY);
        return;
    }
    // The gear is drawn only with no part in hand. It turns at twice mGearAngle: 45 degrees there
    // is a quarter turn here.
    if (mShowGear && mGearImage != nullptr)
        g->DrawImageRotated(mGearImage, mMouseX + 20, mMouseY + 20, mGearAngle * std::numbers::pi / 180 * 2);
}

void ScreenSelect::DrawTipBubble(Graphics* g)
{
    if (mTipScene == nullptr)
        return;
    SceneObject* tip = mTipScene->FindObject("TIP");
    if (tip == nullptr)
        return;
    const int savedLayer = tip->mLayer;
    ScreenRecord* active = GetActiveScreen();
    // Layer -1 ties the bubble to the screen: it is drawn as layer 0 with zero offsets. On other
    // layers it takes the active scene's offsets and moves along with what it points at.
    if (tip->mLayer == -1)
    {
        std::fill(std::begin(mTipScene->mLayerOffsets), std::end(mTipScene->mLayerOffsets), 0.0f);
        tip->mLayer = 0;
    }
    else if (active != nullptr && active->mScene != nullptr)
        std::copy(std::begin(active->mScene->mLayerOffsets), std::end(active->mScene->mLayerOffsets),
                  std::begin(mTipScene->mLayerOffsets));
    mTipScene->mOriginX = 0;
    mTipScene->Draw(g, 0);
    // A hidden bubble keeps its text hidden too.
    if (!tip->mHidden)
    {
        g->SetFont(FONT_CORVANESMALL);
        int spacing = FontHeight(g);
        const int w = mTipScene->GetFrameWidth(tip->mFrame) - 30;
        const int most = mTipScene->GetFrameHeight(tip->mFrame) - 10;
        const int x =
            static_cast<int>(tip->mX - static_cast<float>(w / 2) + static_cast<float>(mTipScene->mOriginX) +
                             mTipScene->GetLayerOffset(tip->mLayer));
        int y = static_cast<int>(static_cast<float>(mTipScene->mOriginY) + tip->mY);
        int th = g->GetWrappedStringHeight(w, tip->mLabel, spacing);
        // Text too tall for the bubble is squeezed by its line spacing: 120 high with room for 90
        // turns a spacing of 20 into 15. The test for th above 0 guards the division.
        if (th > most && th > 0)
        {
            spacing = most * spacing / th;
            th = most;
        }
        y += -th / 2 - 3;
        g->SetColor(Color(255, 255, 255, static_cast<int>(tip->mAlpha)));
        g->DrawWrappedString(Rect(x, y, w, th), tip->mLabel, spacing, TextJustifyCentered);
    }
    // Restored so that the next draw can still tell a bubble of layer -1 from one of layer 0.
    tip->mLayer = savedLayer;
}

void ScreenSelect::DrawItemLabel(Graphics* g, int alpha)
{
    if (mLabelTime <= 0)
        return;
    const int W = ScreenWidth();
    // Fades over the last unit of time and is capped at the panel's alpha: alpha 200 with 0.5 left
    // gives 100.
    const int shown = std::min(static_cast<int>(static_cast<float>(alpha) * mLabelTime), alpha);
    g->SetFont(FONT_CORVANESMALL);
    const int w = g->GetStringWidth(mLabelText);
    const int lh = FontHeight(g);
    float x = mLabelX - static_cast<float>(w / 2);
    if (x < 10)
        x = 0;
    if (x > static_cast<float>(W - w - 10))
        x = static_cast<float>(W - w - 10);
    const float y = mLabelY - static_cast<float>(lh / 2);
    // With tinting on, the backing picture takes the colour's alpha and fades together with the
    // text. It is switched off at the end so that later pictures keep their own colours.
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, shown));
    if (mSmallTipImage != nullptr)
        g->DrawImageStretched(mSmallTipImage, static_cast<int>(x) - 15, static_cast<int>(y) - 18, w + 30,
                              lh + 28);
    DrawLabel(g, mLabelText, static_cast<int>(mLabelX), static_cast<int>(mLabelY), TextJustifyCentered);
    g->SetTintImages(false);
}

} // namespace Tesk
