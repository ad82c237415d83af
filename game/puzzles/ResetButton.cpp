/*
 * Runs a three-picture button from pointer events to drawing. Track sets the hover, Press turns a
 * hover into a press, Release ends the press and reports a click, and Draw picks the picture from
 * those two flags.
 */
#include "ResetButton.h"

#include "Graphics.h"
#include "KivFile.h"
#include "PuzzleFrame.h"
#include "ResourceIds.h"
#include "SceneObject.h"

ResetButton::ResetButton(PuzzleFrame& frame)
    : mFrame(frame), mNormal(frame.Require("OK")), mHighlight(frame.Require("OK_HIGHLIGHT")),
      mPressedPicture(frame.Require("OK_PRESSED"))
{
}

void ResetButton::Hide() const
{
    // Require returns null for a missing picture and Hide has no inert check, so each pointer is
    // tested.
    for (Tesk::SceneObject* picture : {mNormal, mHighlight, mPressedPicture})
        if (picture != nullptr)
            picture->mHidden = 1;
}

void ResetButton::Track(int x, int y)
{
    if (mFrame.IsInert())
        return;
    Tesk::KivFile* scene = mFrame.Scene();
    mHovered =
        mNormal->SamplePixel(mFrame.SceneX(x), mFrame.SceneY(y), scene->mSheet.get(), scene, false) > 0;
}

bool ResetButton::Press()
{
    // On an inert puzzle Track returns before it sets the hover, so no press starts there.
    if (!mHovered)
        return false;
    mFrame.PlaySound("BUTTON");
    mPressed = true;
    return true;
}

bool ResetButton::Release(bool keepHover)
{
    // Read before the flags are cleared. A pointer that Track saw leave the button makes this
    // false, which cancels the click.
    bool over = mPressed && mHovered;
    mPressed = false;
    if (!keepHover)
        mHovered = false;
    return over;
}

void ResetButton::Draw(Tesk::Graphics* g, bool sceneRelative, bool show)
{
    if (mFrame.IsInert())
        return;
    Tesk::KivFile* scene = mFrame.Scene();
    // With the panel at 700 and the scene origin at 100, y is 645 when sceneRelative and 745
    // otherwise.
    float y = mFrame.Host().GetPanelY() + 45 - (sceneRelative ? static_cast<float>(scene->mOriginY) : 0.0f);
    // All three pictures are moved, not just the one drawn, so a change of state finds the next
    // one in place.
    for (Tesk::SceneObject* picture : {mNormal, mHighlight, mPressedPicture})
    {
        if (picture->mY != y)
            picture->InvalidateQuad();
        picture->mY = y;
        if (show)
        {
            picture->mHidden = 0;
            picture->mAlpha = 255;
        }
    }
    // A press outranks the hover, so the pressed picture stays up until Release even if the
    // pointer slides off.
    Tesk::SceneObject* shown = mPressed ? mPressedPicture : mHovered ? mHighlight : mNormal;
    shown->Draw(g, scene->mSheet.get(), scene);
    // The picture is already drawn here; without the font only the text is left out.
    if (Tesk::FONT_CORVANESMALL == nullptr)
        return;
    g->SetColor(Tesk::Color(255, 255, 255, 255));
    g->SetFont(Tesk::FONT_CORVANESMALL);
    g->DrawColorCodedString(mFrame.GetString("RESET"), static_cast<int>(scene->mOriginX + shown->mX),
                            static_cast<int>(scene->mOriginY + shown->mY + 5), -1, Tesk::TextJustifyCentered,
                            true, 0, -1, -1);
}
