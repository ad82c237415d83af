/*
 * Sets up a game for the tests of the extras screens: an application that records display changes,
 * a fixed set of texts, clicks on named scene objects and a guide file written on demand. The
 * constructor replaces the application made by the base fixture, so that later calls to start the
 * game use the recording one.
 */
#include "ExtrasFixture.h"

namespace ShellTest
{

namespace
{

// Pairs of text name and value. The values are plain ASCII, because they are widened character by
// character when set.
const char* const kExtrasTexts[][2] = {
    {"OPTIONS", "Options"},
    {"MUSIC", "Music"},
    {"SOUND", "Sound"},
    {"FULLSCREEN", "Full screen"},
    {"CUSTOMCURSOR", "Pointer"},
    {"WIDESCREEN", "Wide"},
    {"3DMODE", "Stretch"},
    {"CREDITS", "Credits"},
    {"CONTINUE", "Continue"},
    {"MAINMENU", "Main menu"},
    {"DIFFICULTY_SMALL", "Level"},
    {"CREDITS_TEXT", "Made by us"},
    {"CREDITS_HEADER", "Credits"},
    {"EXTRA_CONTENT_0", "Extras"},
    {"EXTRA_CONTENT_1", "Hints"},
    {"EXTRA_CONTENT_2", "Guide"},
    {"EXTRA_CONTENT_3", "Pictures"},
    {"EXTRA_CONTENT_4", "Video"},
    {"EXTRA_CONTENT_5", "Achievements"},
    {"EXTRA_HINT_1", "Stuck?"},
    {"EXTRA_HINT_2", "Look closely."},
    {"EXTRA_LOCKED", "Locked"},
    {"EXTRA", "Extras"},
    {"CLOSE", "Close"},
    {"BACK", "Back"},
    {"HOME", "Home"},
    {"SETWALLPAPER", "Set"},
    {"SETWALLPAPERH", "Choose one"},
    {"WALLPAPER_SET", "Set it"},
    {"WALLPAPER_FAILED", "Not set"},
    {"TOTAL_GAME_TIME", "Played %d h %d min"},
    {"ACH_COMPLETE", "Gained"},
    {"ACH_0", "First"},
    {"ACH_0_DESC", "Finish the first scene"},
    {"ACH_1", "Eyes"},
    {"ACH_1_DESC", "No hints"},
    {"ACH_2", "Marks"},
    {"ACH_2_DESC", "unused"},
    {"ACH_2_ORIGINAL", "Marks %d of %d"},
    {"ACH_3", "Puzzles"},
    {"ACH_3_DESC", "No skips"},
    {"ACH_4", "Swift"},
    {"ACH_4_DESC", "Two minutes"},
    {"ACH_5", "Home"},
    {"ACH_5_DESC", "The end"},
};

} // namespace

ExtrasFixture::ExtrasFixture()
{
    // The recording game takes the place of the plain one, with the same sounds.
    mGame->app->mSoundManager = nullptr;
    // The old application lets go of the sounds before it is destroyed, since the same sound
    // object is handed to the new one. It is also gone before its successor is built, so the two
    // never exist together.
    mGame->app.reset();
    mGame->app = std::make_unique<DisplayRecordingApp>(mTree.Path());
    mGame->app->mLoadingPauseMs = 0;
    mGame->app->mSoundManager = mSounds;
    mSounds->mFiles.insert({"Sounds/PAPER", "Sounds/FROZEN"});
}

void ExtrasFixture::StartWithTexts()
{
    // The texts are set after the start, so they replace those loaded by it.
    Start();
    for (const auto& text : kExtrasTexts)
    {
        const std::string value = text[1];
        App().SetString(text[0], std::wstring(value.begin(), value.end()));
    }
}

void ExtrasFixture::ClickObject(Tesk::CEventListener& target, const Tesk::KivFile& scene, const char* object)
{
    Click(target, ScreenX(scene, object), ScreenY(scene, object));
}

void ExtrasFixture::WriteGuide(const std::string& xml)
{
    mTree.mDir.Write("Data/SG/guide.xml", xml);
}

} // namespace ShellTest
