/*
 * Plays the demo game from the title to the desktop with injected mouse and keyboard input and
 * records what went wrong. PlayDemoGame builds the headless game and hands it to a Script, whose
 * stages run in turns with the game's loop: a stage injects input, then waits on a condition while
 * the game steps. The stages depend on their order, since each starts on the screen and with the
 * items the one before it left. Failures, stages, puzzle outcomes and checkpoints gather in one
 * PlayThroughRun. CheckFinishedProfile looks at the saved profile separately, after a game.
 */
#include "PlayThrough.h"

#include "BigMessage.h"
#include "Board.h"
#include "CommandLine.h"
#include "Diary.h"
#include "Difficulty.h"
#include "DirectorServices.h"
#include "Folders.h"
#include "FramePicture.h"
#include "GameHand.h"
#include "Intro.h"
#include "KivFile.h"
#include "MainMenu.h"
#include "NewGame.h"
#include "OutputFolder.h"
#include "PlatformFiles.h"
#include "Player.h"
#include "ProfileFiles.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptRecord.h"
#include "SteppedGame.h"
#include "Turns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace PlayThrough
{

namespace
{

// Frames a stage may wait for what it expects before the run gives up.
constexpr int kPatience = 3000;
// Frames a puzzle's solver may use before the puzzle is skipped.
constexpr int kSolverFrames = 12000;
// The gallery's doors: one per puzzle close-up, seven a row.
constexpr std::size_t kGalleryDoors = 35;
constexpr int kGalleryColumns = 7;
// The achievement the hidden marks of the locations gain together.
constexpr int kCollector = 2;

// Thrown in the script when a stage cannot go on.
struct StageFailed
{
};

// The frame last presented written as a picture; one that cannot be written fails the run, which
// has nothing more to show for itself.
bool WriteShot(SteppedGame& game, const std::string& path, PlayThroughRun& run)
{
    if (WriteFramePicture(game.mWindows.LastFrame(), path))
        return true;
    run.failures.push_back("cannot write the picture " + path);
    return false;
}

// The scripted player. Two kinds of fault are kept apart: Check notes a wrong state and plays on,
// while Fail notes it and abandons the remaining stages by throwing. All waiting goes through
// mTurns, so no method that waits may run before that is set.
class Script
{
public:
    Script(SteppedGame& game, const PlayThroughSetup& setup, const std::string& shotsFolder,
           PlayThroughRun& run)
        : mGame(game), mSetup(setup), mShotsFolder(shotsFolder), mRun(run)
    {
    }

    void Play()
    {
        try
        {
            StartNewPlayer();
            Tutorial();
            Library();
            Study();
            Garden();
            Gallery();
            Ending();
            QuitToDesktop();
        }
        catch (const StageFailed&)
        {
            // The failure is already in the run's list. The game's loop would go on without a
            // player, so it is asked to end.
            mGame.mShutdownRequested = true;
        }
    }

    // Set from outside after construction, because the Turns object is itself built around a call
    // to this script's Play.
    Turns* mTurns = nullptr;

private:
    // --- waiting and input -----------------------------------------------------------------

    void Wait(const std::string& what, const std::function<bool()>& ready, int frames = kPatience)
    {
        const int limit = mGame.mUpdateCount + frames;
        mTurns->WaitUntil([&] { return ready() || mGame.mUpdateCount >= limit || mGame.mShutdown; });
        // The condition is asked once more after the wait, so one that comes true on the very last
        // frame still passes. A shutdown also ends the wait, and fails it unless the condition
        // holds by then.
        if (!ready())
            Fail("waited in vain for " + what);
    }

    void Frames(int count)
    {
        const int until = mGame.mUpdateCount + count;
        mTurns->WaitUntil([&] { return mGame.mUpdateCount >= until || mGame.mShutdown; });
    }

    void Fail(const std::string& text)
    {
        // The reason is stored before the picture is tried, since Shot may throw as well. Fail
        // never returns normally, and callers rely on that: they use pointers and points right
        // after a test that calls it.
        mRun.failures.push_back(mStage + ": " + text);
        Shot("failed-" + mStage);
        throw StageFailed();
    }

    void Check(bool holds, const std::string& text)
    {
        if (!holds)
            mRun.failures.push_back(mStage + ": " + text);
    }

    void Stage(const std::string& name)
    {
        mStage = name;
        mRun.stages.push_back(name);
        if (mSetup.onStage)
            mSetup.onStage(name);
    }

    void Checkpoint(const std::string& name)
    {
        mGame.RequestCheckpoint(name);
        // The request is only noted here; the game has to run on until it has been served. The
        // picture is then numbered by the stages begun so far, so the checkpoint of the third
        // stage, difficulty, becomes "3-difficulty".
        mTurns->WaitUntil([&] { return !mGame.CheckpointPending() || mGame.mShutdown; });
        Shot(std::to_string(mRun.stages.size()) + "-" + name);
    }

    void Shot(const std::string& name)
    {
        if (mShotsFolder.empty())
            return;
        mGame.HashFrame();
        if (!WriteShot(mGame, mShotsFolder + "/" + name + ".png", mRun))
            throw StageFailed();
    }

    void Move(int x, int y) { mGame.mWindows.InjectMouseMove(mGame.mHWnd, x, y); }

    void Click(int x, int y)
    {
        // The move goes first so that the pointer is already at the place when the press arrives.
        // Press and release are queued together, and the two frames give the game time to take
        // them.
        Move(x, y);
        mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_LBUTTONDOWN, x, y);
        mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_LBUTTONUP, x, y);
        Frames(2);
    }

    void Type(const std::string& text)
    {
        for (char ch : text)
            mGame.mWindows.InjectChar(mGame.mHWnd, ch);
        Frames(2);
    }

    // --- what the player sees ----------------------------------------------------------------

    Tesk::Player* Game() { return mGame.Game(); }
    // There is no game before a player starts one and after it ends, so the helpers below treat a
    // missing game or screen as "no" or as an empty name. That lets wait conditions be polled at
    // such times.
    Tesk::ScreenSelect* Screens() { return Game() != nullptr ? Game()->mScreenSelect.get() : nullptr; }

    std::string Active()
    {
        Tesk::ScreenSelect* screens = Screens();
        if (screens == nullptr || screens->GetActiveScreen() == nullptr)
            return std::string();
        return screens->GetActiveScreen()->mName;
    }

    bool Flag(const char* flag) { return Game() != nullptr && Game()->SF.IsSet(flag); }

    bool Held(const char* item) { return Game() != nullptr && Game()->IsItemHeld(item); }

    bool HasClue(const char* clue)
    {
        return Screens() != nullptr && Screens()->mDiary != nullptr && Screens()->mDiary->FindClue(clue) >= 0;
    }

    bool HasPage(const std::string& page)
    {
        if (Screens() == nullptr || Screens()->mDiary == nullptr)
            return false;
        const std::vector<std::string>& pages = Screens()->mDiary->mPages;
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    // The game screen waits for no animation, box, dialog or cut-scene: a click now is a choice.
    bool Settled()
    {
        // An open found box counts as unsettled. A stage that expects one therefore has to wait on
        // mBoxUp and mBoxAlpha itself; waiting for Settled there would run out of frames.
        Tesk::Player* game = Game();
        Tesk::ScreenSelect* s = Screens();
        return game != nullptr && s != nullptr && game->mIntro == nullptr && Tesk::gBigMessage == nullptr &&
               game->mFadeDark == 0 && s->mZoomImage == nullptr && !s->mZoomLeaving && s->mClueFlight <= 0 &&
               !s->mClueClickPending && s->mSuspectFlip <= 0 && !s->mSuspectClickPending &&
               !s->mItemsFlying && s->mBlackAlpha <= 0 && !s->mBoxUp && s->mBoxAlpha <= 0 && !s->mDiaryOpen &&
               s->mHeldDelay <= 0 && !mGame.IsFading() && game->mSpawnLater.empty();
    }

    bool SettledOn(const std::string& screen) { return Settled() && Active() == screen; }

    void WaitOn(const std::string& screen)
    {
        Wait("the screen " + screen, [&] { return SettledOn(screen); });
    }

    // Where an object of a scene is on the screen.
    static void Place(const Tesk::KivFile& scene, const Tesk::SceneObject& object, int& x, int& y)
    {
        // Only x is shifted by the layer's offset. An object at x 300 on a layer offset by -20, in
        // a scene with its origin at 40, is at 320 on the screen.
        x = static_cast<int>(object.mX + scene.GetLayerOffset(object.mLayer)) + scene.mOriginX;
        y = static_cast<int>(object.mY) + scene.mOriginY;
    }

    // A point near the object's place where a click hits the object itself (a ring's middle is
    // see-through); false when none within its picture.
    static bool FindHitPoint(Tesk::KivFile& scene, const Tesk::SceneObject& object, int& x, int& y)
    {
        int cx = 0;
        int cy = 0;
        Place(scene, object, cx, cy);
        // Searches in square rings around the object's place, from the place itself out to 40
        // pixels in steps of 4, so the first hit lies on the innermost ring that has one.
        for (int radius = 0; radius <= 40; radius += 4)
            for (int dy = -radius; dy <= radius; dy += 4)
                for (int dx = -radius; dx <= radius; dx += 4)
                {
                    // Skips the inside of the square, which smaller rings have covered: at radius
                    // 8 the offset (8, -4) is tested, while (4, 4) was already tried at radius 4.
                    if (std::max(std::abs(dx), std::abs(dy)) != radius)
                        continue;
                    const int hit = scene.HitTest(cx + dx, cy + dy, 0);
                    // The hit has to be this very object. A point where the scene reports another
                    // object, such as one lying over it, does not count.
                    if (hit >= 0 && scene.mObjects[static_cast<std::size_t>(hit)].get() == &object)
                    {
                        x = cx + dx;
                        y = cy + dy;
                        return true;
                    }
                }
        return false;
    }

    void ClickObject(const Tesk::KivFile& scene, const char* name)
    {
        const Tesk::SceneObject* object = scene.FindObject(name);
        if (object == nullptr)
            Fail(std::string("no object ") + name);
        int x = 0;
        int y = 0;
        // Clicks the object's place without a hit test, so this suits objects that take a click
        // there; FindHitPoint serves the others.
        Place(scene, *object, x, y);
        Click(x, y);
    }

    // A click on the game screen: a tutorial help that waits for a click of its own gets it first.
    void GameClick(int x, int y)
    {
        Tesk::ScreenSelect* s = Screens();
        Tesk::ScreenRecord* screen = s != nullptr ? s->GetActiveScreen() : nullptr;
        const bool locked = screen != nullptr && screen->mScene != nullptr && screen->mScene->mLocked;
        // In a locked scene the help is left alone and the click goes straight to its target.
        // Otherwise a shown help takes one click and must be gone before the real click is sent.
        if (s != nullptr && !locked && s->IsHelpShown())
        {
            Click(x, y);
            Wait("the help to close", [&] { return !Screens()->IsHelpShown(); });
        }
        Click(x, y);
    }

    // Clicks until what the click should bring holds (a help that appears meanwhile takes a click
    // of its own).
    void Act(const std::string& what, int x, int y, const std::function<bool()>& done)
    {
        // Up to four clicks, with up to 100 frames after each for the result to show. The click
        // comes before the condition is first asked, and it may be repeated, so use this only
        // where a second click at the same point does no harm.
        for (int tries = 0; tries < 4; ++tries)
        {
            GameClick(x, y);
            if (Within(100, done))
                return;
        }
        Fail("clicked in vain for " + what);
    }

    // Lets the game run until `ready` holds, at most `frames` frames; whether it holds.
    bool Within(int frames, const std::function<bool()>& ready)
    {
        // Running out of frames is an ordinary answer here, unlike in Wait, which fails the stage.
        const int limit = mGame.mUpdateCount + frames;
        mTurns->WaitUntil([&] { return ready() || mGame.mUpdateCount >= limit || mGame.mShutdown; });
        return ready();
    }

    // Takes an inventory item from the strip and uses it on an object of the active scene.
    void UseItem(const char* item, const char* target)
    {
        Tesk::ScriptRecord* record = nullptr;
        Wait(std::string("the item ") + item + " in the strip", [&] {
            // Looked up again on every poll, since the record may not be there at first. The item
            // must also have reached its target place and everything else be still, or the click
            // below would aim at a place it is about to leave.
            record = Game()->FindRecord(item, nullptr);
            return record != nullptr && record->mInStrip && record->mFlyX == record->mTargetX &&
                   record->mFlyY == record->mTargetY && Settled();
        });
        GameClick(static_cast<int>(record->mFlyX), static_cast<int>(record->mFlyY));
        Wait(std::string("the item ") + item + " in hand", [&] { return Screens()->mHeldItem == record; });
        Tesk::KivFile& scene = *Screens()->GetActiveScreen()->mScene;
        const Tesk::SceneObject* object = scene.FindObject(target);
        int x = 0;
        int y = 0;
        // The null test comes first, so the search never sees a missing object. After this line x
        // and y hold a point where the target itself is hit.
        if (object == nullptr || !FindHitPoint(scene, *object, x, y))
            Fail(std::string("no point of ") + target + " takes a click");
        // The item follows the pointer there before it is used.
        Move(x, y);
        Frames(5);
        Click(x, y);
    }

    // Finds every hidden mark of the active location that is still there, as a player who looks
    // does: each fades away when pressed.
    void CollectMarks()
    {
        Tesk::KivFile& scene = *Screens()->GetActiveScreen()->mScene;
        for (const auto& object : scene.mObjects)
        {
            // Marks already hidden or fading are passed over, so calling this again in a location
            // clicks only what is left. The same two signs tell Act that a press has worked.
            if (object->mKind != Tesk::KIND_MORPH || object->mHidden ||
                (object->mFlags & Tesk::FLAG_FADING_OUT) != 0)
                continue;
            int x = 0;
            int y = 0;
            if (!FindHitPoint(scene, *object, x, y))
                Fail(std::string("no point of the mark ") + scene.GetObjectName(object.get()) +
                     " takes a click");
            Act("a hidden mark", x, y,
                [&] { return (object->mFlags & Tesk::FLAG_FADING_OUT) != 0 || object->mHidden; });
        }
    }

    // Answers the message box on the screen with its first button (OK or YES).
    void AnswerMessage()
    {
        // Waits until the box has finished fading before its button is pressed.
        Wait("a message box", [&] { return Tesk::gBigMessage != nullptr && Tesk::gBigMessage->mFade == 0; });
        ClickObject(*Tesk::gBigMessage, "OK_Unpressed copy");
    }

    // Clicks the cut-scene away until it has gone.
    void SkipCutScene(const char* name)
    {
        Wait(std::string("the cut-scene ") + name,
             [&] { return Game() != nullptr && Game()->mIntro != nullptr; });
        // A cut-scene with another name is noted as a failure but still skipped, so the later
        // stages get their chance.
        Check(Game()->mIntro->Tesk::KivFile::mName == name, std::string("the cut-scene is ") + name);
        // The game is asked for anew each round because it may drop the cut-scene at any step. A
        // click is sent only while skipping is allowed. The loop gives up after 201 rounds, each
        // of 10 frames, or 12 with a click.
        for (int tries = 0; Game() != nullptr && Game()->mIntro != nullptr; ++tries)
        {
            if (tries > 200)
                Fail(std::string("the cut-scene ") + name + " does not end");
            if (Game()->mIntro->mCanSkip)
                Click(1245, 780);
            Frames(10);
        }
    }

    // --- the stages -----------------------------------------------------------------------------

    void StartNewPlayer()
    {
        Stage("title");
        mTurns->WaitUntil([&] { return true; });
        // Clicks a corner every 22 frames until the board exists. Counting tries instead of using
        // Wait gives the title far more time than kPatience allows: 1001 rounds are about 22000
        // frames.
        for (int tries = 0; mGame.mBoard == nullptr; ++tries)
        {
            if (tries > 1000)
                Fail("the title screen never hands over");
            Click(5, 5);
            Frames(20);
        }
        Stage("new player");
        Wait("the new-player dialog", [&] {
            Tesk::MainMenu* menu = mGame.Menu();
            return menu != nullptr && menu->mNewGame != nullptr && menu->mNewGame->mFade == 0;
        });
        // The carriage return at the end confirms the typed name.
        Type("Ann\r");
        Wait("the main menu", [&] {
            Tesk::MainMenu* menu = mGame.Menu();
            return menu->mNewGame == nullptr && menu->mFadeIn == 0 && !mGame.IsFading();
        });
        Checkpoint("main-menu");
        ClickObject(*mGame.Menu(), "PLAY");

        Stage("difficulty");
        Wait("the difficulty dialog",
             [&] { return Tesk::gDifficulty != nullptr && Tesk::gDifficulty->mFade == 0; });
        Checkpoint("difficulty");
        ClickObject(*Tesk::gDifficulty, "BOX_2");
        ClickObject(*Tesk::gDifficulty, "OK_Unpressed copy");

        Stage("opening");
        // The story page is checked only after the cut-scene has gone, and the message box that
        // follows has to be answered before the hall can settle.
        SkipCutScene("intro");
        Check(HasPage("[img=STORY_1][text=STORY_1]"), "the opening's story page is in the diary");
        // The tutorial is offered; yes starts it.
        AnswerMessage();
    }

    void Tutorial()
    {
        Stage("tutorial");
        Wait("the tutorial in the hall", [&] { return SettledOn("HALL") && Flag("TUTORIAL"); });
        Check(Flag("TASK1"), "the first task is set");
        // The lock matters to the clicks as well: while it holds, GameClick does not spend a click
        // on a shown help.
        Check(Screens()->GetActiveScreen()->mScene->mLocked, "the hall is locked on the desk");
        Checkpoint("hall-tutorial");

        Stage("desk");
        // The fixed click places in these stages are pixels of the 1280 by 800 window that
        // PlayDemoGame creates; another window size would need other numbers.
        Act("the desk", 850, 560, [&] { return Active() == "DESK"; });
        WaitOn("DESK");
        Checkpoint("desk");
        Act("the letter", 510, 280, [&] { return HasClue("LETTER"); });
        Wait("the letter's clue", [&] { return Settled(); });
        Check(Flag("PERSON1_BULLET2"), "the letter tells of the suspect");
        Act("the key", 780, 400, [&] { return Screens()->mBoxUp != 0; });
        // Act returns as soon as the box starts to appear. The click that closes it waits until
        // the box is fully opaque, and the key counts as held only after that.
        Wait("the found box of the key", [&] { return Screens()->mBoxUp && Screens()->mBoxAlpha >= 1; });
        Click(5, 5);
        Wait("the key in the inventory", [&] { return Held("KEY") && Settled(); });
        Checkpoint("desk-done");

        Stage("garden door");
        Act("the way back to the hall", 100, 700, [&] { return Active() == "HALL"; });
        WaitOn("HALL");
        Check(!Screens()->GetActiveScreen()->mScene->mLocked, "the hall is unlocked");
        Checkpoint("hall-with-key");
        UseItem("KEY", "GARDEN_DOOR");
        // The flag alone is not enough: waiting for Settled too lets the running animations end
        // before the checkpoint and the next click.
        Wait("the garden door open", [&] { return Flag("GARDEN_OPEN") && Settled(); });
        Check(Flag("TASK2"), "the second task is set");
        Check(!Flag("TUTORIAL"), "the tutorial has ended");
        Check(!Held("KEY"), "the key is used up");
        Checkpoint("garden-door-open");
        // The hall's marks are left until the lock and the tutorial are over. Those of the
        // library, garden and gallery are collected in their own stages, and the gallery then
        // checks the achievement for all of them.
        CollectMarks();
    }

    void Library()
    {
        Stage("library");
        Act("the library door", 185, 390, [&] { return Active() == "LIBRARY"; });
        WaitOn("LIBRARY");
        Checkpoint("library");
        Act("the red book", 340, 596, [&] { return Flag("BOOK_READ"); });
        Wait("the red book read", [&] { return Settled(); });
        Check(HasPage("[img=STORY_2][text=STORY_2]"), "the book's story page is in the diary");
        Checkpoint("book-read");
        CollectMarks();
        Act("the study door", 1195, 430, [&] { return Active() == "STUDY"; });
        WaitOn("STUDY");
    }

    void Study()
    {
        Stage("study");
        Tesk::ScreenRecord& study = *Screens()->GetActiveScreen();
        Check(study.mIsHoScene != 0, "the study is a hidden-object scene");
        Checkpoint("study");
        Tesk::KivFile& scene = *study.mScene;
        // The crank first: the part carried onto the music box shows the listed crank there.
        ClickObject(scene, "PART_CRANK");
        // A part is moved in two clicks, one to pick it up and one to put it down; mCarriedPart
        // being set and then cleared shows that each has been taken.
        Wait("the crank carried", [&] { return Screens()->mCarriedPart != nullptr; });
        ClickObject(scene, "target_CRANK");
        Wait("the crank placed", [&] { return Screens()->mCarriedPart == nullptr && Settled(); });
        Checkpoint("study-part");
        // Each round clicks at most one thing. A round that finds nothing to click waits 10 frames
        // and still counts, so the loop ends after 41 rounds even if the done flag never comes.
        for (int round = 0; !Flag("STUDY_DONE"); ++round)
        {
            if (round > 40)
                Fail("the listed things are not all found");
            const Tesk::SceneObject* next = nullptr;
            for (int entry : study.mHoSceneItems)
            {
                // The listed entries are indices into the scene's objects; a negative one or one
                // past the end is treated as no object. Hidden, invisible and fading objects are
                // passed over, which leaves the first thing that can be clicked now.
                const Tesk::SceneObject* object =
                    entry >= 0 && static_cast<std::size_t>(entry) < scene.mObjects.size()
                        ? scene.mObjects[static_cast<std::size_t>(entry)].get()
                        : nullptr;
                if (object != nullptr && !object->mHidden && !object->mInvisible &&
                    (object->mFlags & Tesk::FLAG_FADING_OUT) == 0)
                {
                    next = object;
                    break;
                }
            }
            if (next == nullptr)
            {
                Frames(10);
                continue;
            }
            int x = 0;
            int y = 0;
            if (!FindHitPoint(scene, *next, x, y))
                Fail(std::string("no point of ") + scene.GetObjectName(next) + " takes a click");
            GameClick(x, y);
            // The last thing found opens the box of the lens, which keeps the screen from
            // settling. The done flag is therefore accepted as well, or this wait would fail at
            // the very end.
            Wait("a found thing to fly", [&] { return Settled() || Flag("STUDY_DONE"); });
        }
        // The found box of the lens: closed, it hands the lens over and leads back to the library.
        Wait("the found box of the lens", [&] { return Screens()->mBoxUp && Screens()->mBoxAlpha >= 1; });
        Check(Flag("TASK3"), "the third task is set");
        Checkpoint("study-done");
        Click(5, 5);
        // Closing the box starts both the handing over and the change of screen, so the lens is
        // awaited first and the library after it.
        Wait("the lens given", [&] { return Held("LENS") && Settled(); });
        WaitOn("LIBRARY");
    }

    void Garden()
    {
        Stage("garden");
        Act("the way to the hall", 85, 400, [&] { return Active() == "HALL"; });
        WaitOn("HALL");
        Act("the garden door", 1125, 385, [&] { return Active() == "GARDEN"; });
        WaitOn("GARDEN");
        Check(Screens()->mRain != 0, "it rains in the garden");
        Checkpoint("garden");
        UseItem("LENS", "FOOTPRINTS");
        // The lens sets off a chain of events that ends with the suspect card. The clue, flags and
        // card are checked only once everything is still, as they would be unreliable halfway.
        Wait("the suspect", [&] { return Flag("PERSON1") && Settled(); });
        Check(HasClue("FOOTPRINT"), "the footprints are a clue");
        Check(Flag("PERSON1_BULLET1") && Flag("TASK4"), "the suspect's bullet and the last task are set");
        Check(Screens()->mSuspectName == "PERSON1", "the suspect card is PERSON1");
        Checkpoint("suspect");
        CollectMarks();
        Act("the way to the hall", 250, 480, [&] { return Active() == "HALL"; });
        WaitOn("HALL");
    }

    void Gallery()
    {
        Stage("gallery");
        Act("the gallery door", 470, 400, [&] { return Active() == "GALLERY"; });
        WaitOn("GALLERY");
        Checkpoint("gallery");
        // The last of the locations' hidden marks gains the collector's achievement.
        CollectMarks();
        Check(Game()->Services()->HasAchievement(kCollector), "the hidden marks are all found");
        std::vector<std::string> puzzles;
        // The order of the screens here gives each close-up its door number, which PlayPuzzle
        // turns into a place to click.
        for (const Tesk::ScreenRecord& screen : Screens()->mScreens)
            if (screen.mName.rfind("PUZZLE_", 0) == 0)
                puzzles.push_back(screen.mName);
        Check(puzzles.size() == kGalleryDoors, "the gallery has a door per puzzle close-up");
        // A negative setting plays every door, and so does one not below the number found. A
        // smaller one cuts the list but keeps at least two, so 0 and 1 both play two doors and
        // both checkpoints below are still taken.
        if (mSetup.galleryDoors >= 0 && static_cast<std::size_t>(mSetup.galleryDoors) < puzzles.size())
            puzzles.resize(std::max<std::size_t>(2, static_cast<std::size_t>(mSetup.galleryDoors)));
        // Two checkpoints among the doors, at a third and two thirds of them (two doors at least).
        const std::size_t third = std::max<std::size_t>(1, puzzles.size() / 3);
        // At least one past the first, so the two never fall on the same door. With 35 doors they
        // come after doors 11 and 23, with two doors after doors 1 and 2.
        const std::size_t twoThirds = std::max(third + 1, 2 * puzzles.size() / 3);
        for (std::size_t n = 0; n < puzzles.size(); ++n)
        {
            PlayPuzzle(puzzles[n], static_cast<int>(n));
            if (n + 1 == third)
                Checkpoint("gallery-third");
            else if (n + 1 == twoThirds)
                Checkpoint("gallery-two-thirds");
        }
        // A close-up that waits for what a later one gives (the bomb for the computer's password)
        // is tried once more.
        std::vector<std::string> again;
        // The swap empties the run's list, so after the second pass it holds only the puzzles that
        // stayed unfinished both times. The door number comes from the place in the first list,
        // not from this shorter one.
        again.swap(mRun.unfinishedPuzzles);
        for (const std::string& name : again)
            PlayPuzzle(name,
                       static_cast<int>(std::find(puzzles.begin(), puzzles.end(), name) - puzzles.begin()));
        Checkpoint("gallery-done");
        // PlayPuzzle has set the stage to the last puzzle's name; naming the gallery again puts a
        // failure on the way out under the right stage.
        Stage("gallery");
        Act("the way to the hall", 640, 740, [&] { return Active() == "HALL"; });
        WaitOn("HALL");
    }

    void PlayPuzzle(const std::string& name, int n)
    {
        Stage(name);
        // Doors lie 170 pixels apart across and 128 down. Door 9 is in column 2 of row 1, so its
        // click goes to x 130 + 340 = 470 and y 88 + 128 = 216.
        Act("the door of " + name, 130 + 170 * (n % kGalleryColumns), 88 + 128 * (n / kGalleryColumns),
            [&] { return Active() == name; });
        WaitOn(name);
        Tesk::CEventListener* puzzle = Screens()->GetActiveScreen()->mPuzzle;
        if (puzzle == nullptr)
            Fail("the close-up has no puzzle");
        // A person clicks what the screen shows: the solver starts once the close-up has been
        // drawn, as its pictures, which the hit tests read, load with its first draw, and once a
        // framed close-up's zoom, which that draw starts and which takes no input, is over.
        Tesk::KivFile* scene = Screens()->GetActiveScreen()->mScene;
        Wait("the close-up drawn", [&] {
            return Active() != name || scene == nullptr || (scene->mImagesPending == 0 && Settled());
        });
        // Counted before the solver touches anything; every later test of whether the puzzle has
        // reported compares with this number.
        const int flagsBefore = CountDoneFlags(Game());
        const std::string kind = PuzzleStepName(*Screens()->GetActiveScreen());
        bool solved = false;
        if (mSetup.solver && mSetup.skipped.count(name) == 0)
        {
            // Each puzzle gets a new hand, so its frame limit and its count of done flags start
            // from now. Without a solver, or for a name in the skipped set, this is passed over
            // and the puzzle goes on to the skip.
            GameHand hand(mGame, *this->mTurns, name, kSolverFrames);
            try
            {
                solved = mSetup.solver(kind, hand);
            }
            catch (const SolverOutOfTime&)
            {
                solved = false;
            }
        }
        // A solver's word counts once the close-up has reported the puzzle solved.
        solved = solved && CountDoneFlags(Game()) > flagsBefore;
        // A close-up left without its report (by a press on its way back) is unfinished.
        const bool leftUnreported = Active() != name && CountDoneFlags(Game()) == flagsBefore;
        // A close-up left without a report must not reach SkipPuzzle, which takes any other active
        // screen as success and would have it listed as skipped. It goes to the unfinished ones,
        // which the gallery tries again.
        if (solved)
            mRun.solvedPuzzles.push_back(name);
        else if (!leftUnreported && SkipPuzzle(name))
            mRun.skippedPuzzles.push_back(name);
        else
            mRun.unfinishedPuzzles.push_back(name);
        if (solved || (!mRun.skippedPuzzles.empty() && mRun.skippedPuzzles.back() == name))
            Check(CountDoneFlags(Game()) > flagsBefore, "the puzzle's report set its flag");
        // A close-up whose report does not lead back is left by its bottom band (NAV_BACK).
        if (!Within(300, [&] { return Active() != name; }))
            Act("the way back from " + name, 640, 740, [&] { return Active() != name; });
        WaitOn("GALLERY");
    }

    // The puzzle's name as the close-up's PUZZLE step gives it.
    std::string PuzzleStepName(Tesk::ScreenRecord& screen)
    {
        // The step is looked for in the INIT record of this screen, and the first PUZZLE step
        // found there gives the name handed to the solver.
        Tesk::ScriptRecord* init = Game()->FindRecord("INIT", &screen);
        if (init != nullptr)
            for (const Tesk::ScriptStep& step : init->mSteps)
                if (step.mKind == Tesk::PUZZLE)
                    return step.mArgument;
        Fail("the close-up has no PUZZLE step");
        return std::string();
    }

    // The hint button's skip; false for a puzzle that cannot be skipped.
    bool SkipPuzzle(const std::string& name)
    {
        // Being on another screen already counts as done here; the caller has sorted out close-ups
        // that were left without a report.
        if (Active() != name)
            return true;
        Tesk::CEventListener* puzzle = Screens()->GetActiveScreen()->mPuzzle;
        if (puzzle == nullptr || !puzzle->CanSkip())
        {
            return false;
        }
        // Waits up to 30000 frames, ten times the usual patience, for the skip to charge. The
        // screen is tested first, so the puzzle is not asked for its charge once its close-up is
        // no longer the active one.
        Wait(
            "the skip charged", [&] { return Active() != name || puzzle->mSkipCharge >= 1; }, 30000);
        if (Active() != name)
            return true;
        const int skipsBefore = Game()->mUsedSkips;
        int x = 0;
        int y = 0;
        if (!FindHintPoint(x, y))
            Fail("no point of the hint button takes a click");
        GameClick(x, y);
        // A skip shows either as a higher count of used skips or as a change of screen, whichever
        // is seen first.
        Wait("the skip", [&] { return Active() != name || Game()->mUsedSkips > skipsBefore; });
        return true;
    }

    // Whether a panel object's picture covers the point, as the game screen tests it.
    static bool PanelHit(Tesk::SceneObject* object, int x, int y)
    {
        if (object == nullptr)
            return false;
        Tesk::KivFile* scene = object->mScene;
        Tesk::Image* picture = scene->mSheet != nullptr ? scene->mSheet.get() : scene->OwnPicture(*object);
        // The reverse of Place: the origin and the layer's offset are taken off to get from the
        // screen to the scene's own coordinates. The picture sampled is the scene's shared sheet,
        // or the object's own when there is none.
        const int sx = x - scene->mOriginX - static_cast<int>(scene->GetLayerOffset(object->mLayer));
        return object->SamplePixel(sx, y - scene->mOriginY, picture, scene, false) > 0;
    }

    // A point of the hint button that no panel control tested before it covers.
    bool FindHintPoint(int& x, int& y)
    {
        Tesk::ScreenSelect& s = *Screens();
        if (s.mHintButton == nullptr)
            return false;
        int cx = 0;
        int cy = 0;
        Place(*s.mHintButton->mScene, *s.mHintButton, cx, cy);
        // Tries the button's middle row first, then rows in turn below and above it: 0, 2, -2, 4,
        // -4 and so on to -20, after which 22 ends the loop. Each row is scanned from left to
        // right across 120 pixels.
        for (int dy = 0; dy <= 20; dy = dy > 0 ? -dy : -dy + 2)
            for (int dx = -60; dx <= 60; dx += 2)
            {
                x = cx + dx;
                y = cy + dy;
                // The menu button and the left arrow may overlap the hint button's picture; a
                // click on a shared point could go to them instead.
                if (PanelHit(s.mHintButton, x, y) && !PanelHit(s.mMenu, x, y) &&
                    !PanelHit(s.mLeftArrow, x, y))
                    return true;
            }
        return false;
    }

    void Ending()
    {
        Stage("ending");
        Act("the garden door", 1125, 385, [&] { return Active() == "GARDEN"; });
        WaitOn("GARDEN");
        // The gate has worked once a cut-scene is there; a change of screen would be the wrong
        // sign, as the credits come only after the ending has been skipped.
        Act("the gate", 1020, 420, [&] { return Game()->mIntro != nullptr; });
        SkipCutScene("ending");
        Stage("credits");
        WaitOn("CREDITS");
        Checkpoint("credits");
        // Either sign shows that the click was taken: the menu has no player any more, or the
        // player no longer allows saving. The full return to the menu is awaited separately.
        Act("the end", 640, 500,
            [&] { return mGame.Menu()->mPlayer == nullptr || Game()->mSavingAllowed == false; });
        Wait("the main menu after the game", [&] {
            Tesk::MainMenu* menu = mGame.Menu();
            return menu != nullptr && menu->mPlayer == nullptr && menu->mFadeIn == 0 && !mGame.IsFading();
        });
        Checkpoint("menu-after-game");
    }

    void QuitToDesktop()
    {
        Stage("quit");
        ClickObject(*mGame.Menu(), "QUIT");
        AnswerMessage();
        // Here a shutdown is the wanted result. It ends the wait and also fulfils the condition,
        // so this stage passes where any other would fail.
        Wait("the program to end", [&] { return mGame.mShutdown || mGame.mShutdownRequested; });
    }

    SteppedGame& mGame;
    const PlayThroughSetup& mSetup;
    const std::string& mShotsFolder;
    PlayThroughRun& mRun;
    std::string mStage;
};

} // namespace

void IsolateUserFolders(const std::string& folder)
{
    // All four variables point at this one folder and replace earlier values for the whole
    // process. Nothing here puts them back.
    Platform::MakeFolder(folder);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_PICTURES_DIR"})
        setenv(name, folder.c_str(), 1);
}

PlayThroughRun PlayDemoGame(const PlayThroughSetup& setup)
{
    PlayThroughRun run;
    std::string shotsFolder;
    if (!setup.shotsFolder.empty())
    {
        std::string error;
        // Resolved before the game is set up, since a relative path depends on the current folder.
        // A failure returns here, before the command line, window system or folder has been
        // touched.
        shotsFolder = MakeAbsoluteFolder(setup.shotsFolder, error);
        if (shotsFolder.empty())
        {
            run.failures.push_back(error);
            return run;
        }
    }
    PrepareDemoGame();
    const std::string previousFolder = Platform::GetCurrentFolder();
    if (setup.demoFile.empty())
        Platform::SetCommandLine(0, nullptr);
    else
    {
        const std::string demo = "-demofile=" + setup.demoFile;
        const char* arguments[] = {"tesk_game", "-record", demo.c_str()};
        Platform::SetCommandLine(3, arguments);
    }
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, 1280, 800);
    Platform::SetWindowSystem(&windows);
    {
        // The game lives only inside this block, so it is gone before the window system is unset
        // and the folder restored.
        auto game = std::make_unique<SteppedGame>(setup.programFolder, clock, windows);
        if (setup.display2D && !game->WriteSettingBoolean("Is3D", false))
            run.failures.push_back("the 2D display cannot be kept in the settings");
        if (setup.display2D)
            game->mAfterInit = [&] {
                if (game->Is3D())
                    run.failures.push_back("the game draws in 3D");
            };
        // The order of these objects matters: the turns call the script and the script uses the
        // game, so they are destroyed in the reverse order. The script gets its turns before the
        // first step can call it.
        Script script(*game, setup, shotsFolder, run);
        Turns turns([&] { script.Play(); });
        script.mTurns = &turns;
        game->mAfterStep = [&] { turns.GameStep(); };
        if (setup.shotEvery > 0 && !shotsFolder.empty())
            game->mAfterDraw = [&] {
                // This runs only after a draw, so a multiple of the interval that is not drawn
                // gives no picture. With an interval of 500, update 1500 in the stage "garden
                // door" is written as "u001500-garden-door.png".
                if (game->mUpdateCount % setup.shotEvery != 0)
                    return;
                char update[16];
                std::snprintf(update, sizeof(update), "%06d", game->mUpdateCount);
                std::string stage = run.stages.empty() ? "start" : run.stages.back();
                std::replace(stage.begin(), stage.end(), ' ', '-');
                if (!WriteShot(*game, shotsFolder + "/u" + update + "-" + stage + ".png", run))
                    game->mShutdownRequested = true;
            };
        RunSteppedGame(*game);
        turns.GameEnd();
        // A finished script is not proof enough, because Play also returns normally after a failed
        // stage. The last stage must be "quit" as well, which shows that the script got that far.
        if (!turns.ScriptFinished() || run.stages.empty() || run.stages.back() != "quit")
            run.failures.push_back("the game ended before the play-through did");
        // Copied out now, because the game and its checkpoints are destroyed at the end of the
        // block.
        run.checkpoints = game->mCheckpoints;
        run.updates = game->mUpdateCount;
    }
    Platform::SetWindowSystem(nullptr);
    Platform::SetCommandLine(0, nullptr);
    Platform::SetCurrentFolder(previousFolder);
    return run;
}

std::string CheckFinishedProfile()
{
    Tesk::ProfileStore profile;
    const std::string path = Tesk::GetProfileFolder("Velmoor") + "/0.profile";
    if (!profile.Load(path.c_str()))
        return "no profile at " + path;
    std::string problems;
    // The mere presence of this entry is taken as a game still being stored; its value is not
    // looked at. Problems are gathered, so one call can report both, and an empty string means
    // that neither was found.
    if (profile.GetEntries().count("mScreenSelect->mID") != 0)
        problems += "the profile holds a game; ";
    if (!profile.GetBool("ACH_5"))
        problems += "the credits' achievement is missing; ";
    return problems;
}

} // namespace PlayThrough
