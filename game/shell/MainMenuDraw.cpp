/*
 * Draws one frame of the front screen, or hands the whole frame to the running game when there is
 * one. The menu is built up in layers: a black ground, the scene with the lightning in it, rain,
 * logo, texts and the fade from black, with the open dialogs on top. The state it reads, such as
 * hover, press, lightning and menu time, is set elsewhere. Drawing only turns that state into
 * sprite visibility, alpha and position just before the scene is drawn.
 */
#include "ClassicRandom.h"
#include "Difficulty.h"
#include "EffectSystem.h"
#include "Font.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "MainMenu.h"
#include "MenuDialog.h"
#include "NewGame.h"
#include "Options.h"
#include "Profile.h"
#include "ResourceIds.h"

#include <algorithm>
#include <cstdio>

namespace Tesk
{

void MainMenu::Thunder()
{
    // With a at 0 the flash starts at 0.4, with 254 just under 0.8; b spreads the next thunder in
    // the same way between 10 and just under 20.
    const int a = ClassicRand() % 255;
    const int b = ClassicRand() % 255;
    mLightning = 0.4f + 0.4f * static_cast<float>(a) / 255.0f;
    mThunderTimer = 10.0f + 10.0f * static_cast<float>(b) / 255.0f;
    char sound[16];
    std::snprintf(sound, sizeof(sound), "thunder_%d", ClassicRand() % 3 + 1);
    mApp->PlaySound(sound, 1.0f, 1.0f, false, false);
}

void MainMenu::ShowButtonLooks()
{
    for (int i = 0; i < kButtonCount; ++i)
    {
        // The press wins over the hover, so a held button under the pointer shows its pressed look
        // and not its highlight.
        const bool pressed = i == mPressedButton;
        const bool highlight = !pressed && i == mHoverButton;
        SetShown(mButtons[i].mNormal, !pressed && !highlight);
        SetShown(mButtons[i].mHighlight, highlight);
        SetShown(mButtons[i].mPressed, pressed);
    }
}

void MainMenu::DrawLightning()
{
    SceneObject* flash = FindObject("EFFECT_LIGHTNING");
    if (flash == nullptr || mLightning <= 0)
        return;
    // Below 0.2 the flash fades in proportion: 0.1 gives an alpha of about 100. From 0.2 it is 200
    // plus a flicker, whose range grows until 0.4: at 0.3 it adds at most 27, from 0.4 on at most
    // 54.
    int alpha;
    if (mLightning < 0.2f)
        alpha = static_cast<int>(mLightning / 0.2f * 200.0f);
    else
    {
        const float k = mLightning < 0.4f ? (mLightning - 0.2f) / 0.2f * 55.0f : 55.0f;
        // The flicker is a function of the menu's time, not a draw from the shared generator:
        // a draw must not change what the next update does (demo playback draws less often).
        const unsigned step = static_cast<unsigned>(mMenuTime * 100.0f) * 1103515245u + 12345u;
        alpha = 200 + static_cast<int>(k * static_cast<float>((step >> 16) % 255) / 255.0f);
    }
    flash->mAlpha = static_cast<float>(alpha);
    flash->Show(false);
    flash->mAdditive = 1;
}

void MainMenu::Draw(Graphics* g)
{
    if (mPlayer != nullptr)
    {
        // Slots of listeners that are not open are null.
        for (CEventListener* target : GameListeners())
            if (target != nullptr)
                target->Draw(g);
        return;
    }
    DrawMenu(g);
}

void MainMenu::DrawMenu(Graphics* g)
{
    ShowButtonLooks();
    g->SetColor(Color(0, 0, 0, 255));
    g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
    DrawLightning();
    // Puts the 1280-wide scene against the right edge: a width of 1366 gives 86, a width of 1024
    // gives -256. OwnMouseMove takes off the same amount, so both must change together.
    mOriginX = mApp->mWidth - 1280;
    KivFile::Draw(g, 0);
    mOwnedEffects->DrawRain(g, 0, 1, mMenuTime, true);
    // The flash is shown for the scene pass alone; hidden again here, it stays out of the next
    // frame if the lightning has ended by then.
    SetShown(FindObject("EFFECT_LIGHTNING"), false);
    if (SceneObject* logo = FindObject("LOGO"))
        logo->Draw(g, nullptr, nullptr);
    DrawWelcome(g);
    DrawMoreLink(g);
    if (mFadeIn > 0)
    {
        g->SetColor(Color(0, 0, 0, std::min(255, static_cast<int>(mFadeIn * 255))));
        g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
    }
    // DrawMoreLink turns tinting on, so the drawing state is set back before the dialogs draw.
    g->SetDrawMode(0);
    g->SetTintImages(false);
    for (CEventListener* dialog : MenuDialogs())
        if (dialog != nullptr)
            dialog->Draw(g);
}

void MainMenu::DrawWelcome(Graphics* g)
{
    if (FONT_CORVANEMEDIUM == nullptr)
        return;
    const std::string text = mApp->GetString("WELCOME") + mPlayerName;
    g->SetFont(FONT_CORVANEMEDIUM);
    g->SetColor(Color(0, 0, 0, 255));
    // A black copy one pixel right and down goes first, as the shadow under the text.
    g->DrawColorCodedString(text, mApp->mWidth / 2 + 1, 761, -1, 0, true, 0, -1, -1);
    const int grey = mWelcomeHover ? 250 : 200;
    g->SetColor(Color(grey, grey, grey, 255));
    g->DrawColorCodedString(text, mApp->mWidth / 2, 760, -1, 0, true, 0, -1, -1);
}

void MainMenu::DrawMoreLink(Graphics* g)
{
    if (mMoreImage == nullptr || FONT_CORVANESMALL == nullptr)
        return;
    g->SetFont(FONT_CORVANESMALL);
    g->SetTintImages(true);
    const int v = mMoreHover ? 255 : 200;
    g->SetColor(Color(v, v, v, 200));
    g->DrawImage(mMoreImage.get(), 3, 556);
    const std::string more = mApp->GetString("MORE");
    const int spacing = static_cast<int>(FONT_CORVANESMALL->GetHeight() * 0.6);
    const int h = g->GetWrappedStringHeight(77, more, spacing);
    // The text block is centred on row 581: a height of 40 starts it at 561.
    g->DrawWrappedString(Rect(63, 581 - h / 2, 77, h), more, spacing, TextJustifyLeft);
}

} // namespace Tesk
