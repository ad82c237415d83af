/*
 * Runs a modal box: ShowMessageBox puts the single box into gBigMessage and steps the main loop
 * itself until mResult is set. The mouse handlers store a choice in mPendingResult; Update then
 * fades the box out and copies it to mResult, which ends the loop. Meanwhile Board passes updates,
 * drawing and mouse input to gBigMessage. MouseMove leaves mSelected and mHover behind, and the
 * next press or release acts on them. BodyBox places the text for Draw, MouseMove and BodyFits
 * alike.
 */
#include "BigMessage.h"

#include "Board.h"
#include "DDImage.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "MenuDialog.h"
#include "ModalHook.h"
#include "ResourceIds.h"
#include "SceneRoster.h"

namespace Tesk
{

BigMessage* gBigMessage = nullptr;

namespace
{

int FontHeight(Font* font)
{
    return font != nullptr ? font->GetHeight() : 0;
}

} // namespace

BigMessage::BigMessage(GameApp* app, const std::string& text, const std::string& header, bool twoButtons,
                       bool credits, bool yesNo, bool listMode)
    : CEventListener(1, nullptr), KivFile(app, kMessageBoxScene, false), mGameApp(app), mText(text),
      mHeader(header), mTwoButtons(twoButtons), mYesNo(yesNo), mCredits(credits), mListMode(listMode)
{
    app->RequireScene(*this);
    // Centres a layout 1024 wide: a screen 1280 wide gives 640 - 512 = 128. Screen x is layout x
    // plus mOriginX throughout.
    mOriginX = app->mWidth / 2 - 512;
    mPanel = FindObject("OPTIONS_BG");
    mOkUp = FindObject("OK_Unpressed copy");
    mOkDown = FindObject("OK_Pressed copy");
    mOkOver = FindObject("OK_MouseOn copy");
    mCancelUp = FindObject("CREDITS_Unpressed");
    mCancelDown = FindObject("CREDITS_Pressed");
    mCancelOver = FindObject("CREDITS_MouseOn");
    ResetButtons();
    // A lone first button moves to the middle of the screen. mX is a layout position, so the
    // origin comes off again: 640 - 128 = 512.
    if (!mTwoButtons)
        for (SceneObject* object : {mOkUp, mOkDown, mOkOver})
            if (object != nullptr)
                object->mX = static_cast<float>(app->mWidth / 2 - mOriginX);
    if (mCredits)
        mCreditsLogo.reset(app->LoadImageFile("Data/images/quenrow", true));
}

BigMessage::~BigMessage() = default;

void BigMessage::ResetButtons()
{
    SetShown(mOkUp, true);
    SetShown(mOkDown, false);
    SetShown(mOkOver, false);
    SetShown(mCancelUp, mTwoButtons);
    SetShown(mCancelDown, false);
    SetShown(mCancelOver, false);
}

void BigMessage::Update(float elapsed)
{
    if (mGameApp->mBoard != nullptr)
        mGameApp->mBoard->SetCursorByName("cursor");
    // mFade runs from 500, invisible, to 0, fully shown, at 10 per unit of elapsed, so a full fade
    // takes 50 units. The result is released only at 500, which lets the fade-out finish before
    // ShowMessageBox deletes the box.
    if (mPendingResult != -1)
    {
        mFade += 10.0f * elapsed;
        if (mFade >= 500)
        {
            mFade = 500;
            mResult = mPendingResult;
        }
    }
    else
    {
        mFade -= 10.0f * elapsed;
        if (mFade < 0)
            mFade = 0;
    }
    if (mCredits)
    {
        // Progress grows by 0.0002 per unit of elapsed, so the roll closes itself after about 3500
        // units.
        mCreditsProgress += elapsed * 0.01f * 0.02f;
        if (mCreditsProgress >= 0.7f)
            mPendingResult = 1;
    }
}

// Measures mText at the panel's width less 100 and centres it 30 above the panel's middle, which
// is what mX and mY hold. With the middle at 384, mOriginY 0 and a text 100 high, y is 384 - 50 -
// 30 = 304.
Rect BigMessage::BodyBox(int fontHeight)
{
    if (mPanel == nullptr)
        return Rect(0, 0, 0, 0);
    int width = GetFrameWidth(mPanel->mFrame) - 100;
    int height = 0;
    if (FONT_CORVANEMEDIUM != nullptr)
    {
        Graphics measure(nullptr);
        measure.SetFont(FONT_CORVANEMEDIUM);
        height = measure.GetWrappedStringHeight(width, mText, fontHeight);
    }
    int px = static_cast<int>(mPanel->mX) + mOriginX;
    int y = static_cast<int>(mPanel->mY) + mOriginY - height / 2 - 30;
    return Rect(px - width / 2 - 3, y, width, height);
}

int BigMessage::BodyWidth() const
{
    return mPanel != nullptr ? GetFrameWidth(mPanel->mFrame) - 100 : 0;
}

int BigMessage::BodyTextWidth(const std::string& text) const
{
    if (FONT_CORVANEMEDIUM == nullptr)
        return 0;
    Graphics measure(nullptr);
    measure.SetFont(FONT_CORVANEMEDIUM);
    return measure.GetStringWidth(text);
}

// BodyBox measures only mText, so the text to try is put there for the call and the old one
// restored. Without a panel or font every text counts as fitting.
bool BigMessage::BodyFits(const std::string& text)
{
    if (mPanel == nullptr || FONT_CORVANEMEDIUM == nullptr)
        return true;
    const std::string kept = mText;
    mText = text;
    const int F = FontHeight(FONT_CORVANEMEDIUM);
    const Rect box = BodyBox(F);
    mText = kept;
    const int top = static_cast<int>(mPanel->mY) - GetFrameHeight(mPanel->mFrame) / 2 + mOriginY;
    // The same sum as for the underline in Draw; the two must change together, or texts are judged
    // against the wrong line.
    const int rule = static_cast<int>(top + 0.9 * F + mHeaderY + 20);
    // Glyphs reach a little above the box's top and below its height.
    const int textTop = box.mY - FONT_CORVANEMEDIUM->GetAscentPadding();
    const int textBottom = box.mY + box.mHeight;
    int buttonsTop = static_cast<int>(mPanel->mY) + GetFrameHeight(mPanel->mFrame) / 2 + mOriginY;
    const int ok = FindObjectIndex("OK_Unpressed copy");
    if (ok >= 0)
        buttonsTop = static_cast<int>(mObjects[static_cast<std::size_t>(ok)]->mY) + mOriginY -
                     GetObjectHeight(static_cast<unsigned>(ok)) / 2;
    // A quarter line clear of each, so that the text does not crowd them.
    return textTop > rule + F / 4 && textBottom < buttonsTop - F / 4;
}

std::string BigMessage::ListLine(int i)
{
    static const char* const kLines[3] = {"EXTRAMENU_1", "EXTRAMENU_2", "EXTRAMENU_3"};
    return mGameApp->GetString(kLines[i]);
}

void BigMessage::Draw(Graphics* g)
{
    const int alpha = 255 - static_cast<int>(mFade * 255.0f / 500.0f);
    for (auto& object : mObjects)
        object->mAlpha = static_cast<float>(alpha);
    KivFile::Draw(g, 0);
    KivFile::Draw(g, 1);
    mTextColor = Color(255, 255, 200, alpha);
    const int F = FontHeight(FONT_CORVANEMEDIUM);
    if (mPanel != nullptr && FONT_CORVANEMEDIUM != nullptr)
    {
        g->SetFont(FONT_CORVANEMEDIUM);
        g->SetColor(mTextColor);
        const int px = static_cast<int>(mPanel->mX) + mOriginX;
        const int top = static_cast<int>(mPanel->mY) - GetFrameHeight(mPanel->mFrame) / 2 + mOriginY;
        const int headerWidth = g->GetStringWidth(mHeader);
        const int headerX = px + mHeaderX - headerWidth / 2;
        g->DrawString(mHeader, headerX, static_cast<int>(top + 0.9 * F + mHeaderY + 15));
        g->FillRect(headerX, static_cast<int>(top + 0.9 * F + mHeaderY + 20), headerWidth, 1);
        const Rect box = BodyBox(F);
        if (mListMode)
        {
            // An empty line takes no height, so the selected line's baseline has to be found by a
            // first walk, before the highlight is drawn beneath the text.
            int baseline = box.mY;
            int selectedBaseline = box.mY;
            std::string lines[3];
            for (int i = 0; i < 3; ++i)
            {
                lines[i] = ListLine(i);
                if (i == mSelected)
                    selectedBaseline = baseline;
                if (!lines[i].empty())
                    baseline += F;
            }
            if (mSelected >= 0)
            {
                g->SetColor(Color(255, 255, 255, alpha * 50 / 255));
                // The row starts three quarters of F above its baseline, as text stands on the
                // baseline. MouseMove uses the same offset for cellTop, which keeps highlight and
                // mouse in step.
                g->FillRect(box.mX, selectedBaseline - F + F / 4, box.mWidth, F);
                g->SetColor(mTextColor);
            }
            baseline = box.mY;
            for (const std::string& line : lines)
            {
                g->DrawString(line, box.mX + box.mWidth / 2 - g->GetStringWidth(line) / 2, baseline);
                if (!line.empty())
                    baseline += F;
            }
        }
        else if (!mCredits)
            g->DrawWrappedString(box, mText, F, TextJustifyCentered);
    }
    if (FONT_CORVANESMALL != nullptr)
    {
        g->SetFont(FONT_CORVANESMALL);
        g->SetColor(mTextColor);
        DrawButtonLabel(g, mOkOver, mOkDown, mGameApp->GetString(mYesNo ? "YES" : "OK"), F);
        if (mTwoButtons)
            DrawButtonLabel(g, mCancelOver, mCancelDown, mGameApp->GetString(mYesNo ? "NO" : "CANCEL"), F);
    }
    if (mCredits)
        DrawCredits(g);
}

// Places the label by the over picture even while that is hidden, and moves it 2 right and 2 down
// while the pressed picture shows, so that it sinks with the button.
void BigMessage::DrawButtonLabel(Graphics* g, SceneObject* over, SceneObject* pressed,
                                 const std::string& text, int fontHeight)
{
    if (over == nullptr)
        return;
    int shift = IsShown(pressed) ? 2 : 0;
    int x = static_cast<int>(over->mX) + mOriginX - g->GetStringWidth(text) / 2 + shift;
    int y = static_cast<int>(over->mY + mOriginY + 0.3 * fontHeight - 5 + 2) + shift;
    g->DrawString(text, x, y);
}

int BigMessage::HoverAt(int x, int y)
{
    // Input may come before the first drawing has loaded the pictures.
    if (mImagesPending)
        LoadImages();
    const ScenePixels pixels = ScenePixels::Of(mSheet.get());
    // From the last object down, so that the topmost one wins. Hidden objects are skipped, which
    // is why the index under a resting mouse changes when a button is pressed.
    for (int i = static_cast<int>(mObjects.size()) - 1; i >= 0; --i)
    {
        SceneObject& object = *mObjects[static_cast<std::size_t>(i)];
        if (object.mHidden != 0)
            continue;
        if (object.SamplePixel(x - mOriginX, y - mOriginY, pixels, this, false) > 0)
            return i;
    }
    return -1;
}

SceneObject* BigMessage::HoveredObject() const
{
    return mHover >= 0 && mHover < static_cast<int>(mObjects.size())
               ? mObjects[static_cast<std::size_t>(mHover)].get()
               : nullptr;
}

void BigMessage::MouseMove(int x, int y)
{
    mSelected = -1;
    if (mListMode)
    {
        const int F = FontHeight(FONT_CORVANEMEDIUM);
        const Rect box = BodyBox(F);
        const int cellTop = box.mY - F + F / 4;
        // Rows are F high from cellTop. With box.mY 300 and F 20, cellTop is 285: y 310 gives 25 /
        // 20 = row 1, and y 345 gives row 3, past the list. F > 0 guards the division.
        if (F > 0 && x > box.mX && x < box.mX + box.mWidth && y > cellTop)
        {
            int line = (y - cellTop) / F;
            if (line <= 2)
            {
                // An empty line passes the choice on to the next one.
                mSelected = line;
                for (int i = 0; i < 3; ++i)
                    if (mSelected == i && ListLine(i).empty())
                        mSelected = i < 2 ? i + 1 : -1;
            }
        }
    }
    mHover = HoverAt(x, y);
}

void BigMessage::MouseDown(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    if (mListMode && mSelected >= 0)
    {
        mPendingResult = 100 + mSelected;
        return;
    }
    SceneObject* hovered = HoveredObject();
    if (hovered == nullptr || (hovered != mOkUp && hovered != mCancelUp))
        return;
    mGameApp->PlaySound("BUTTON", 1.0f, 1.0f, false, false);
    SetShown(hovered, false);
    SetShown(hovered == mOkUp ? mOkDown : mCancelDown, true);
    // The up picture under the mouse has just been hidden. mHover must now point at the pressed
    // one, or MouseUp, which compares with mOkDown and mCancelDown, would ignore a click without
    // movement.
    mHover = HoverAt(x, y);
}

// Only a release over the pressed picture chooses; sliding off first leaves mPendingResult alone,
// and ResetButtons brings the button back up.
void BigMessage::MouseUp(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    SceneObject* hovered = HoveredObject();
    if (hovered != nullptr && hovered == mCancelDown)
        mPendingResult = 2;
    else if (hovered != nullptr && hovered == mOkDown)
        mPendingResult = 1;
    ResetButtons();
    mHover = HoverAt(x, y);
}

int ShowMessageBox(const std::string& text, const std::string& header, bool twoButtons, bool credits,
                   bool yesNo, bool listMode)
{
    if (gBigMessage != nullptr)
        return -1;
    int answer = 0;
    if (AnswerFromModalHook("MessageBox", text, answer))
        return answer;
    gBigMessage = new BigMessage(gGameApp, text, header, twoButtons, credits, yesNo, listMode);
    // gBigMessage must be set before the loop, as Board finds the box through it. When ProcessStep
    // returns false, mResult may still be -1, which becomes 0 below, as does 2.
    while (gBigMessage->mResult == -1 && gGameApp->ProcessStep(nullptr))
    {
    }
    int result = gBigMessage->mResult;
    delete gBigMessage;
    gBigMessage = nullptr;
    if (result >= 100)
        return result;
    return result == 1 ? 1 : 0;
}

} // namespace Tesk
