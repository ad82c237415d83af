/*
 * Gives the menu's dialogs their common behaviour: fade, pixel-exact hover, placing of texts and a
 * modal loop. A dialog closes by setting mPendingResult; StepFade then fades it out and only at
 * the end copies the value to mResult, which RunUntilResult waits for. Scene coordinates become
 * screen coordinates by adding the origin, and the hit tests subtract it again.
 */
#include "MenuDialog.h"

#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "ResourceIds.h"
#include "SceneText.h"

namespace Tesk
{

MenuDialog::MenuDialog(GameApp* app, int id, const std::string& scene)
    : CEventListener(id, nullptr), KivFile(app, scene, false), mGameApp(app)
{
    // Half the 1024-wide layout lies on each side of the middle: a width of 1280 gives an origin
    // of 128.
    mOriginX = app->mWidth / 2 - 512;
    mOriginY = 0;
}

void MenuDialog::StepFade(float elapsed)
{
    if (mPendingResult == -1)
    {
        // The full way from 500 to 0 takes an elapsed total of 50. A close that begins midway goes
        // on from the fade reached so far.
        mFade -= elapsed * 10.0f;
        if (mFade < 0)
            mFade = 0;
        return;
    }
    mFade += elapsed * 10.0f;
    if (mFade > 500)
    {
        mResult = mPendingResult;
        mFade = 500;
    }
}

int MenuDialog::SceneAlpha() const
{
    // A fade of 500 gives 0, 250 gives 128 and 0 gives 255.
    return 255 - static_cast<int>(mFade * 255.0f / 500.0f);
}

bool MenuDialog::DrawSceneAndBeginText(Graphics* g, const Color& textColour)
{
    const int alpha = SceneAlpha();
    // This overwrites the alpha of every object on each draw, so an alpha a dialog sets beforehand
    // does not last.
    for (auto& object : mObjects)
        object->mAlpha = static_cast<float>(alpha);
    KivFile::Draw(g, 0);
    if (FONT_CORVANEMEDIUM == nullptr || FONT_CORVANESMALL == nullptr)
        return false;
    g->SetFont(FONT_CORVANEMEDIUM);
    g->SetColor(Color(textColour.mRed, textColour.mGreen, textColour.mBlue, alpha));
    return true;
}

void MenuDialog::EnsureImages()
{
    // Input may come before the first drawing has loaded the pictures.
    if (mImagesPending)
        LoadImages();
}

int MenuDialog::HoverAt(int x, int y)
{
    EnsureImages();
    const ScenePixels pixels = ScenePixels::Of(mSheet.get());
    // Searched from the last object back, so that of several objects under the point the later one
    // is found.
    for (int i = static_cast<int>(mObjects.size()) - 1; i >= 0; --i)
    {
        SceneObject& object = *mObjects[static_cast<std::size_t>(i)];
        if (object.mHidden == 0 && object.SamplePixel(x - mOriginX, y - mOriginY, pixels, this, false) > 0)
            return i;
    }
    return -1;
}

bool MenuDialog::Hits(SceneObject* object, int x, int y)
{
    if (object == nullptr)
        return false;
    EnsureImages();
    return object->SamplePixel(x - mOriginX, y - mOriginY, ScenePixels::Of(mSheet.get()), this, false) > 0;
}

bool MenuDialog::HoverIs(const char* name) const
{
    // The check for -1 must come first, since the cast would turn it into a huge index.
    return mHover >= 0 && SceneText::EqualsNoCase(GetObjectName(static_cast<unsigned>(mHover)), name);
}

void MenuDialog::DrawCentred(Graphics* g, const std::string& text, int x, int y)
{
    g->DrawColorCodedString(text, x, y, -1, 0, true, 0, -1, -1);
}

void SetShown(SceneObject* object, bool shown)
{
    if (object == nullptr)
        return;
    if (shown)
        object->Show(false);
    else
        object->Hide(false);
}

bool IsShown(const SceneObject* object)
{
    return object != nullptr && object->mHidden == 0;
}

int MenuDialog::ScreenX(const SceneObject* object) const
{
    return object != nullptr ? static_cast<int>(object->mX) + mOriginX : 0;
}

int MenuDialog::ScreenY(const SceneObject* object) const
{
    return object != nullptr ? static_cast<int>(object->mY) + mOriginY : 0;
}

int MenuDialog::ScreenTop(const SceneObject* object) const
{
    // The object's y is the middle of its frame: at 300 with a frame 200 high, the top is 200 plus
    // the origin.
    return object != nullptr ? static_cast<int>(object->mY) - GetFrameHeight(object->mFrame) / 2 + mOriginY
                             : 0;
}

void MenuDialog::DrawTitle(Graphics* g, const std::string& title, const SceneObject* panel, int offsetX,
                           int offsetY)
{
    const int h = g->GetFont()->GetHeight();
    const int w = g->GetStringWidth(title);
    const int cx = ScreenX(panel) + offsetX;
    // With a font height of 20 and no offset, the text is placed 33 below the panel's top, and the
    // rule 3 below that.
    const int y = static_cast<int>(ScreenTop(panel) + 0.9 * h + offsetY + 15);
    DrawCentred(g, title, cx, y);
    g->FillRect(cx - w / 2, y + 3, w, 1);
}

void MenuDialog::BlackenCaptions()
{
    // The test needs the raw name with its '!' mark, hence GetName and not the GetObjectName that
    // HoverIs uses.
    for (auto& object : mObjects)
        if (GetName(object->mNameId)[0] == '!')
        {
            object->mRed = 0;
            object->mGreen = 0;
            object->mBlue = 0;
        }
}

int RunUntilResult(MenuDialog& dialog)
{
    // The result is tested before each step, so a finished dialog costs no further step. If the
    // program ends first, -1 is returned.
    while (dialog.mResult == -1 && dialog.mGameApp->ProcessStep(nullptr))
    {
    }
    return dialog.mResult;
}

void MenuDialog::PlayButtonSound()
{
    mGameApp->PlaySound("BUTTON", 1.0f, 1.0f, false, false);
}

} // namespace Tesk
