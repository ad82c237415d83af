/*
 * Lays out one page of the strategy guide and handles the pointer on it. Drawing comes first in
 * the chain: it stores where each text block and screenshot landed, GuideHover compares the
 * pointer with those stored places and sets hover flags, and GuideClick acts on the flags without
 * looking at coordinates. A zoomed screenshot takes the place of the whole page.
 */
#include "DDImage.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "ResourceIds.h"
#include "SceneFileNames.h"

namespace Tesk
{

void HelpWindow::DrawGuidePage(Graphics* g, GuidePage* page)
{
    if (page == nullptr || mFrame == nullptr)
        return;
    const int fw = GetFrameWidth(mFrame->mFrame);
    const int fh = GetFrameHeight(mFrame->mFrame);
    const int a = SceneAlpha();
    if (mZoomedShot != nullptr)
    {
        const int w = fw - 80;
        const int h = fh - 120;
        const int x = ScreenX(mFrame) - w / 2;
        const int y = ScreenY(mFrame) - h / 2 - 18;
        g->SetColor(Color(255, 255, 255, 255));
        g->DrawImageStretched(mZoomedShot, x, y, w, h);
        g->SetColor(Color(100, 100, 100, 255));
        g->DrawRect(x, y, w, h);
        return;
    }
    const bool withShots = !page->mShots.empty();
    // Text starts 75 pixels inside the frame's left edge. For a frame 800 wide the text is 650
    // wide, or 450 beside screenshots; their column then begins 50 pixels further right, 175 past
    // the frame's middle.
    const int x = ScreenX(mFrame) - (fw - 150) / 2;
    const int top = ScreenY(mFrame) - (fh - 100) / 2 + 70;
    const int width = fw - 150 - (withShots ? 200 : 0);
    int y = top;
    int room = fh - 100;
    for (GuideBlock& block : page->mBlocks)
    {
        Font* font = block.mStyle == 1 ? FONT_CORVANEMEDIUM : FONT_CORVANESMALL;
        g->SetFont(font);
        g->SetColor(block.mHovered ? Color(255, 100, 100, a) : Color(255, 255, 255, a));
        const int height = g->DrawWrappedString(Rect(x, y, width, room), block.mText,
                                                static_cast<int>(font->GetHeight() * 0.8),
                                                withShots ? TextJustifyLeft : TextJustifyCentered);
        // GuideHover tests against these two values, so a block can be hit only where it was last
        // drawn.
        block.mY = y;
        block.mHeight = height;
        y += height;
        room -= height;
    }
    for (GuideShot& shot : page->mShots)
        // A name that reaches outside the screenshots folder counts as missing.
        if (shot.mPicture == nullptr && IsPlainSceneFileName(shot.mFile))
            shot.mPicture.reset(mGameApp->LoadImageFile("Data/SG/screens/" + shot.mFile, true));
    DrawGuideShotColumn(g, page->mShots, x + width + 50, top, a);
    if (const SceneObject* slot = FindObject("SLOT"))
    {
        g->SetFont(FONT_CORVANEMEDIUM);
        g->SetColor(Color(255, 255, 255, a));
        DrawCentred(g, std::to_string(mGuidePage + 1), ScreenX(slot), ScreenY(slot) + 9);
    }
}

void HelpWindow::GuideHover(int px, int py)
{
    GuidePage* page = CurrentGuidePage();
    if (page == nullptr || mFrame == nullptr)
        return;
    for (GuideBlock& block : page->mBlocks)
        block.mHovered = 0;
    for (GuideShot& shot : page->mShots)
        shot.mHovered = 0;
    // The band that reacts to the pointer is wider than the text: for a frame 800 wide it reaches
    // 375 pixels to each side of the middle, cut to 255 on the right when the page has
    // screenshots.
    const int half = (GetFrameWidth(mFrame->mFrame) - 50) / 2;
    const int right = ScreenX(mFrame) + half - (page->mShots.empty() ? 0 : 120);
    if (px > ScreenX(mFrame) - half && px < right)
        for (GuideBlock& block : page->mBlocks)
            if (block.mLink != -1 && block.mY < py && py < block.mY + block.mHeight)
            {
                block.mHovered = 1;
                break;
            }
    // A shot without a picture is left out because the column never gave it a place.
    for (GuideShot& shot : page->mShots)
        if (shot.mPicture != nullptr && shot.mX < px && px < shot.mX + GuideShot::kWidth && shot.mY < py &&
            py < shot.mY + GuideShot::kHeight)
        {
            shot.mHovered = 1;
            break;
        }
}

void HelpWindow::GuideClick()
{
    GuidePage* page = CurrentGuidePage();
    if (page == nullptr)
        return;
    // Blocks are tested before shots, so a link wins when both are flagged.
    for (const GuideBlock& block : page->mBlocks)
        if (block.mHovered && block.mLink != -1)
        {
            PlayPaperSound();
            SetGuidePage(block.mLink);
            // The page has changed under the pointer; its shots are not this page's.
            return;
        }
    for (const GuideShot& shot : page->mShots)
        if (shot.mHovered && shot.mPicture != nullptr)
        {
            PlayPaperSound();
            // Borrowed from the page's shot, which still owns the picture; LoadGuide clears this
            // pointer before it rebuilds the pages.
            mZoomedShot = shot.mPicture.get();
            return;
        }
}

} // namespace Tesk
