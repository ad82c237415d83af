/*
 * Runs the fade of the message box and draws its three kinds: a plain box, a box that shows found
 * items, and a talk, drawn as a dark band along the bottom of the scene's background.
 * UpdateBoxFade moves mBoxAlpha, and DrawBox scales its opacities by that value. Order matters in
 * DrawBox: the height comes from the wrapped text, the button row from the height, and the text
 * rectangle is narrowed and remeasured after that. DrawBox also leaves state behind:
 * mBoxClickRect, the three button looks and the point stored in mFlyFromX and mFlyFromY.
 */
#include "Color.h"
#include "DirectorServices.h"
#include "Image.h"
#include "Intro.h"
#include "KivFile.h"
#include "Player.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScreenSelectDrawing.h"

#include <algorithm>

namespace Tesk
{

using ScreenDrawing::DrawLabel;
using ScreenDrawing::FontHeight;

namespace
{

constexpr int kBoxLine = 320;
constexpr int kMaxTextHeight = 400;

} // namespace

void ScreenSelect::UpdateBoxFade(float elapsed)
{
    // At 0.05 per unit of elapsed, the fade goes from 0 to 1 in 20 units. A mSpawnClock counted
    // from 0 passes 2 after 40, which takes down a box whose spawn frame is done.
    const float d = 0.05f * elapsed;
    if (mBoxUp && !mItemsFlying)
    {
        mBoxAlpha = std::min(1.0f, mBoxAlpha + d);
        mSpawnClock += d;
        if (mSpawnFrameDone && mSpawnClock > 2)
            mBoxUp = 0;
        return;
    }
    // A box that is down, or one that must wait for flying items, vanishes at once instead of
    // fading out. The old state is kept before the alpha is cleared, so FinishDialog runs once and
    // not again on later calls.
    const bool shown = mBoxAlpha > 0;
    mBoxAlpha = 0;
    if (shown)
        FinishDialog();
}

// The box's OK button is the one of the found box's frame, placed on the screen's middle.
void ScreenSelect::TakeFoundBoxButton(int screenWidth)
{
    mFrameSmall->mOriginX = screenWidth / 2 - 512;
    mOk = mFrameSmall->FindObject("OK");
    mOkHighlight = mFrameSmall->FindObject("OK_HIGHLIGHT");
    mOkPressedObject = mFrameSmall->FindObject("OK_PRESSED");
}

void ScreenSelect::DrawBox(Graphics* g)
{
    // Without a box nothing of it would show: its text and button are drawn at its fade, 0.
    if (!mBoxUp && mBoxAlpha <= 0)
        return;
    const float m = mBoxAlpha;
    const int W = ScreenWidth();
    ScreenRecord* active = GetActiveScreen();
    if (m > 0 && mTalkPending && active != nullptr && active->mParent.empty())
    {
        FinishDialog();
        if (mPlayer->mIntro != nullptr)
        {
            mPlayer->mIntro->Stop();
            mPlayer->mIntro->mNextVideo.clear();
        }
        return;
    }
    const bool talk = mTalkPending;
    const bool found = mSpawnFrame;

    g->SetFont(FONT_CORVANEMEDIUM);
    int lh = FontHeight(g);
    // A text above the limit gets a smaller line height: 500 high at 20 a line becomes 20 * 450 /
    // 500 = 18, and its height then counts as 400. An empty text skips this block and keeps the
    // former mBoxHeight.
    if (!mBoxText.empty())
    {
        mBoxHeight = g->GetWrappedStringHeight(mBoxWidth - 30, mBoxText, lh);
        if (mBoxHeight > kMaxTextHeight)
        {
            lh = lh * 450 / mBoxHeight;
            mBoxHeight = kMaxTextHeight;
        }
        mBoxHeight += 100;
        if (found)
            mBoxHeight += 100;
        if (mBoxHasOk)
            mBoxHeight += 100;
        if (talk)
            mBoxHeight -= 130;
    }
    const int e = static_cast<int>(static_cast<float>(mBoxGrow) * m);
    Rect text(W / 2 - mBoxWidth / 2 + 15, kBoxLine, mBoxWidth - 30, mBoxHeight - 12);
    int cy = kBoxLine;
    if (talk)
    {
        text.mY = 50;
        cy = (mBoxHeight - 12) / 2 + 50;
    }
    // Centred on W / 2 and inset by 6 on both sides: a width of 400 with e = 20 on a 1024 screen
    // runs from 308 to 716.
    mBoxClickRect = Rect(W / 2 - (mBoxWidth + e) / 2 + 6, cy - (mBoxHeight + e) / 2 + 6, mBoxWidth + e - 12,
                         mBoxHeight + e - 12);
    KivFile* scene = active != nullptr ? active->mScene : nullptr;
    if (talk && scene != nullptr && scene->mBackground != nullptr)
    {
        const int bw = scene->mBackground->GetWidth();
        const int bh = scene->mBackground->GetHeight();
        text = Rect(scene->mOriginX, scene->mOriginY + bh - (mBoxHeight + e), bw, mBoxHeight + e);
        g->SetColor(Color(0, 0, 0, static_cast<int>(m * 100)));
        g->FillRect(text);
        mBoxClickRect = text;
    }

    g->SetColor(Color::White);
    if (found && !mSpawnFrameDone && mFrameSmall != nullptr)
    {
        // The box draws the frame's button itself, below, where its text ends: drawn by the frame
        // scene too, it would also show, blank, at its resting place on the box's first frame.
        TakeFoundBoxButton(W);
        for (SceneObject* look : {mOk, mOkHighlight, mOkPressedObject})
            if (look != nullptr)
                look->mHidden = 1;
        mFrameSmall->Draw(g, 0);
        text.mY += 25;
    }
    if (mBoxHasOk)
        text.mY -= 50;
    if (found)
        text.mY -= 70;
    // Worked out before the text is remeasured below, since it relies on the full box height. A
    // plain OK box 320 high has its text at 270, so the row is 270 + 308 - 80 = 498.
    const int buttonLine = text.mY + text.mHeight + (talk ? 70 : found ? -50 : -80);

    if (!mBoxText.empty())
    {
        g->SetColor(Color(255, 255, 255, static_cast<int>(m * 200)));
        if (talk)
        {
            text.mWidth -= 20;
            text.mX += 10;
        }
        if (found)
        {
            text.mWidth -= 50;
            text.mX += 25;
        }
        // The narrower width can wrap into more lines, so the height is measured afresh.
        text.mHeight = g->GetWrappedStringHeight(text.mWidth, mBoxText, lh);
        text.mY += talk ? 60 : -20;
        if (!mSpawnFrameDone)
            g->DrawWrappedString(text, mBoxText, lh, TextJustifyCentered);
    }

    const std::vector<std::string>& names = mPlayer->mSpawnLater;
    if (found && !names.empty() && mItemsScene != nullptr)
    {
        const int n = static_cast<int>(names.size());
        // Items share the width but stand at most 150 apart, centred in the text: two in a width
        // of 500 sit 175 and 325 from its left edge. A name without a BIG_ object leaves its place
        // empty.
        const int step = std::min((text.mWidth - 100) / n, 150);
        for (int i = 0; i < n; ++i)
        {
            SceneObject* big = mItemsScene->FindObject(("BIG_" + names[static_cast<std::size_t>(i)]).c_str());
            if (big == nullptr)
                continue;
            big->mX = static_cast<float>(step / 2 + i * step + text.mWidth / 2 + text.mX - step * n / 2);
            big->mY = static_cast<float>(text.mHeight / 3 + 350);
            big->mScale = 100;
            big->InvalidateQuad();
            big->Draw(g, nullptr, mItemsScene);
            mPlayer->mFlyFromX = static_cast<int>(big->mX);
            mPlayer->mFlyFromY = static_cast<int>(big->mY);
        }
    }

    if (mFrameSmall != nullptr)
    {
        // Its pictures load here too: the button of a plain box is drawn from them.
        mFrameSmall->Draw(nullptr, 0);
        TakeFoundBoxButton(W);
    }
    if (!mBoxHasOk || mSpawnFrameDone || mOk == nullptr || mOkHighlight == nullptr ||
        mOkPressedObject == nullptr)
        return;
    for (SceneObject* look : {mOk, mOkHighlight, mOkPressedObject})
    {
        // The looks start from their home column and take the row and fade of the current box.
        // InvalidateQuad comes after these changes so that no quad of the old place is reused.
        look->mX = look->mHomeX;
        look->mY = static_cast<float>(buttonLine - 40);
        look->mAlpha = static_cast<float>(static_cast<int>(m * 255));
        look->mHidden = 1;
        look->InvalidateQuad();
    }
    SceneObject* anchor = mOk;
    int grey = 150;
    if (mOkPressed)
    {
        if (!talk)
            mOkPressedObject->Draw(g, nullptr, nullptr);
        anchor = mOkPressedObject;
        grey = 255;
    }
    else if (mOverOkButton)
    {
        if (!talk)
        {
            mOk->Draw(g, nullptr, nullptr);
            mOkHighlight->Draw(g, nullptr, nullptr);
        }
        anchor = mOkHighlight;
        grey = 255;
    }
    else if (!talk)
        mOk->Draw(g, nullptr, nullptr);
    g->SetColor(Color(grey, grey, grey, static_cast<int>(m * 255)));
    g->SetFont(FONT_CORVANESMALL);
    const KivFile* owner = anchor->mScene;
    const int originX = owner != nullptr ? owner->mOriginX : 0;
    const int originY = owner != nullptr ? owner->mOriginY : 0;
    if (mServices != nullptr)
        DrawLabel(g, mServices->GetString(talk ? "CONTINUE" : "OK"), originX + static_cast<int>(anchor->mX),
                  originY + static_cast<int>(anchor->mY) + 5, TextJustifyCentered);
}

} // namespace Tesk
