/*
 * Tests the widget that embeds a Flash movie, with a fake player in place of the real control. The
 * widget gets its player from a globally installed factory, drives it through MoviePlayer and
 * hears back through the MoviePlayerSite it passed in when the player was created. All fake
 * players write their calls to one log in the factory, so tests compare whole call sequences. The
 * rest is checked through the public state of the widget, the events of its listener, the cursor
 * of the application and rendered pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/HeadlessApp.h"
#include "FlashWidget.h"
#include "FlashWidgetListener.h"
#include "Graphics.h"
#include "MoviePlayer.h"
#include "Paths.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

using Log = std::vector<std::string>;

// Records every call the widget makes; fills what it is asked to draw with one colour.
class FakePlayer : public Tesk::MoviePlayer
{
public:
    // The log belongs to the factory, not to the player, so it must outlive every player that
    // writes to it.
    explicit FakePlayer(Log* log) : mLog(log) {}

    void SetWindowMode(const std::string& mode) override { Add("wmode " + mode); }
    // Logs the four edges of the first rectangle, so the last two numbers are right and bottom,
    // not width and height.
    void SetObjectRects(const Tesk::MovieRect& r, const Tesk::MovieRect&) override
    {
        Add("rects " + std::to_string(r.mLeft) + "," + std::to_string(r.mTop) + "," +
            std::to_string(r.mRight) + "," + std::to_string(r.mBottom));
    }
    void SetMovie(const std::string& path) override { Add("movie " + path); }
    // Playback starts only if the preset result is S_OK, which lets a test make loading fail.
    HRESULT Play() override
    {
        Add("play");
        if (mPlayResult == S_OK)
            mPlaying = true;
        return mPlayResult;
    }
    void StopPlay() override
    {
        Add("stop");
        mPlaying = false;
    }
    void Rewind() override { Add("rewind"); }
    void GotoFrame(int frame) override { Add("goto " + std::to_string(frame)); }
    void Back() override { Add("back"); }
    void Forward() override { Add("forward"); }
    bool IsPlaying() override { return mPlaying; }
    int CurrentFrame() override { return 17; }
    void SetQuality(const std::string& quality) override { Add("quality " + quality); }
    void CallFrame(const std::string& target, int frame) override
    {
        Add("callframe " + target + " " + std::to_string(frame));
    }
    void CallLabel(const std::string& target, const std::string& label) override
    {
        Add("calllabel " + target + " " + label);
    }
    void SetVariable(const std::string& name, const std::string& value) override
    {
        Add("set " + name + "=" + value);
    }
    std::string GetVariable(const std::string& name) override { return "value of " + name; }
    std::string CurrentLabel(const std::string& target) override { return "label of " + target; }
    int Version() override { return mVersion; }
    // Counts its calls and paints just the bounds it is given, so pixels outside them show what
    // the widget itself has drawn.
    void Draw(Tesk::Graphics* g, const Tesk::Rect& bounds) override
    {
        ++mDraws;
        g->SetColor(mFill);
        g->FillRect(bounds);
    }
    // The coordinates come packed into one number, x in the low 16 bits and y in the high ones;
    // they are logged as "x,y".
    void WindowMessage(unsigned message, unsigned keyFlags, unsigned coordinates) override
    {
        Add("msg " + std::to_string(message) + " " + std::to_string(keyFlags) + " " +
            std::to_string(coordinates & 0xFFFF) + "," + std::to_string(coordinates >> 16));
    }
    Tesk::MovieCursor Cursor() override { return mCursor; }

    void Add(const std::string& call) { mLog->push_back(call); }

    Log* mLog;
    bool mPlaying = false;
    HRESULT mPlayResult = S_OK;
    int mVersion = 0;
    int mDraws = 0;
    Tesk::Color mFill{0, 255, 0};
    Tesk::MovieCursor mCursor = Tesk::MovieCursor::None;
};

class FakeFactory : public Tesk::MoviePlayerFactory
{
public:
    // Ownership goes to the caller. The raw mPlayer and mSite point to the latest player and its
    // site, so creating another widget replaces both. The version is copied now, so changing
    // mVersion later affects new players alone.
    std::unique_ptr<Tesk::MoviePlayer> CreatePlayer(Tesk::MoviePlayerSite* site) override
    {
        mSite = site;
        auto player = std::make_unique<FakePlayer>(&mLog);
        player->mVersion = mVersion;
        mPlayer = player.get();
        return player;
    }
    Log mLog;
    int mVersion = 9 * 65536;
    Tesk::MoviePlayerSite* mSite = nullptr;
    FakePlayer* mPlayer = nullptr;
};

// Keeps both kinds of event in one list, with the id in each entry, so their order can be checked
// too.
class RecordingFlash : public Tesk::FlashWidgetListener
{
public:
    void MovieEnded(int id) override { mEvents.push_back("ended " + std::to_string(id)); }
    void MovieCommand(int id, const std::string& command, const std::string& args) override
    {
        mEvents.push_back("command " + std::to_string(id) + " " + command + "(" + args + ")");
    }
    Log mEvents;
};

class FlashTest : public ::testing::Test
{
protected:
    // The factory has to be installed before the widget is made, because the widget asks for its
    // player in its constructor. Player and site are saved since later widgets overwrite those of
    // the factory, and the log is cleared last so that tests start with an empty one.
    FlashTest()
    {
        Tesk::SetMoviePlayerFactory(&factory);
        app.mWidgetManager->SetViewRects(Tesk::Rect(0, 0, 640, 480), Tesk::Rect(0, 0, 640, 480));
        flash = std::make_unique<Tesk::FlashWidget>(3, &listener);
        player = factory.mPlayer;
        site = factory.mSite;
        flash->Resize(30, 40, 20, 10);
        app.mWidgetManager->AddWidget(flash.get());
        factory.mLog.clear();
    }
    // The widget and its player must go while the factory still exists, as the player writes to
    // the factory's log. The application gives up the widget first, without deleting it, because
    // the unique_ptr owns it.
    ~FlashTest() override
    {
        app.mWidgetManager->RemoveAllWidgets(false, false);
        flash.reset();
        Tesk::SetMoviePlayerFactory(nullptr);
    }

    Tesk::Rect Dirty() const { return flash->mDirtyRect; }

    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    FakeFactory factory;
    RecordingFlash listener;
    std::unique_ptr<Tesk::FlashWidget> flash;
    FakePlayer* player = nullptr;
    Tesk::MoviePlayerSite* site = nullptr;
};

TEST_F(FlashTest, PlayerIsMadeTransparentAndToldTheWidgetRectangle)
{
    Tesk::FlashWidget other(1, nullptr);
    other.Resize(5, 6, 70, 80);
    // The right and bottom edges are 5 + 70 = 75 and 6 + 80 = 86. The window mode is set on
    // creation, before any rectangle is known.
    EXPECT_EQ(factory.mLog, (Log{"wmode Transparent", "rects 5,6,75,86"}));
}

TEST_F(FlashTest, PausesNestAndTheCountNeverGoesNegative)
{
    ASSERT_TRUE(flash->LoadMovie("movie.swf"));
    EXPECT_EQ(factory.mLog, (Log{"movie " + Tesk::MakeAbsolutePath("movie.swf"), "play"}));
    EXPECT_EQ(flash->mState, 1);
    factory.mLog.clear();
    flash->PauseMovie();
    flash->PauseMovie();
    // Two pauses need two resumes. The player is stopped at the first pause and started at the
    // last resume; the calls between change the count alone.
    flash->ResumeMovie();
    EXPECT_EQ(factory.mLog, Log{"stop"});
    EXPECT_EQ(flash->mState, 0);
    flash->ResumeMovie();
    EXPECT_EQ(factory.mLog, (Log{"stop", "play"}));
    EXPECT_EQ(flash->mState, 1);
    // A resume too many is ignored. If the count fell to -1 here, the next pause would bring it to
    // 0 and leave the movie running.
    flash->ResumeMovie();
    EXPECT_EQ(flash->mPauseCount, 0);
    EXPECT_EQ(factory.mLog.size(), 2u);
    flash->PauseMovie();
    EXPECT_EQ(flash->mPauseCount, 1);
    EXPECT_EQ(factory.mLog.back(), "stop");
}

TEST_F(FlashTest, LosingFocusPausesOnceAndRegainingResumesOnce)
{
    flash->LoadMovie("m.swf");
    factory.mLog.clear();
    app.mHasFocus = false;
    // Update runs again and again without focus, so the widget has to remember that it has paused
    // already; otherwise the count would grow to 5 and one resume couldn't undo it.
    for (int i = 0; i < 5; ++i)
        flash->Update();
    EXPECT_EQ(factory.mLog, Log{"stop"});
    app.mHasFocus = true;
    for (int i = 0; i < 5; ++i)
        flash->Update();
    EXPECT_EQ(factory.mLog, (Log{"stop", "play"}));
    EXPECT_EQ(flash->mPauseCount, 0);
    // With this flag off, losing the focus makes no call to the player.
    flash->mPauseOnFocusLoss = false;
    app.mHasFocus = false;
    flash->Update();
    EXPECT_EQ(factory.mLog.size(), 2u);
    EXPECT_TRUE(listener.mEvents.empty());
}

TEST_F(FlashTest, WidgetMadeWithoutFocusDoesNotResumeMoreThanItPaused)
{
    // A widget born without focus counts as paused for focus from the start. The first update with
    // focus takes exactly that one pause back, leaving the count at 0.
    app.mHasFocus = false;
    Tesk::FlashWidget late(4, nullptr);
    EXPECT_TRUE(late.mFocusPaused);
    app.mHasFocus = true;
    late.Update();
    EXPECT_FALSE(late.mFocusPaused);
    EXPECT_EQ(late.mPauseCount, 0);
    late.PauseMovie();
    late.ResumeMovie();
    EXPECT_EQ(late.mPauseCount, 0);
}

TEST_F(FlashTest, EndOfPlaybackIsReportedUnlessPaused)
{
    flash->LoadMovie("m.swf");
    flash->Update();
    EXPECT_TRUE(listener.mEvents.empty());
    // The fake stops by itself, without a call from the widget. Update notices that a movie in
    // state 1 no longer plays, moves to state 2 and reports the end once; in state 2 it stays
    // quiet.
    player->mPlaying = false;
    flash->Update();
    EXPECT_EQ(flash->mState, 2);
    EXPECT_EQ(listener.mEvents, Log{"ended 3"});
    flash->Update();
    EXPECT_EQ(listener.mEvents.size(), 1u);
}

TEST_F(FlashTest, LoadingWhilePausedEndsSilentlyAndResumeDoesNotRestart)
{
    flash->PauseMovie();
    factory.mLog.clear();
    // While paused the movie is loaded but not played. Update then finds an idle player and goes
    // to state 2, without an event because of the pause. The resume doesn't start it, since a
    // movie in state 2 counts as over.
    ASSERT_TRUE(flash->LoadMovie("m.swf"));
    EXPECT_EQ(factory.mLog, Log{"movie " + Tesk::MakeAbsolutePath("m.swf")});
    EXPECT_EQ(flash->mState, 1);
    flash->Update();
    EXPECT_EQ(flash->mState, 2);
    EXPECT_TRUE(listener.mEvents.empty());
    flash->ResumeMovie();
    EXPECT_EQ(factory.mLog.size(), 1u);
    EXPECT_EQ(flash->mState, 2);
}

TEST_F(FlashTest, FailedPlayMakesLoadFail)
{
    // The error from Play makes LoadMovie return false and leaves the state at 0, so no end is
    // reported for a movie that didn't start.
    player->mPlayResult = E_FAIL;
    EXPECT_FALSE(flash->LoadMovie("m.swf"));
    EXPECT_EQ(flash->mState, 0);
}

TEST_F(FlashTest, DirtyRectanglesJoin)
{
    // Rendering clears the initial dirty state; without it the rectangle from creation would be
    // joined into the first result.
    TeskTest::RenderWidget(*flash, 20, 10);
    ASSERT_FALSE(flash->mControlDirty);
    Tesk::MovieRect a{10, 10, 20, 20};
    Tesk::MovieRect b{30, 5, 40, 15};
    EXPECT_EQ(site->InvalidateRect(&a), S_OK);
    EXPECT_EQ(Dirty(), Tesk::Rect(10, 10, 10, 10));
    // Joining the edges 10,10,20,20 and 30,5,40,15 gives 10,5,40,20, which as position and size is
    // (10, 5, 30, 15).
    site->InvalidateRect(&b);
    EXPECT_EQ(Dirty(), Tesk::Rect(10, 5, 30, 15));
    EXPECT_TRUE(flash->mControlDirty);
    // A null rectangle stands for the whole widget and replaces what was collected; a union with
    // it would have begun at (10, 5).
    site->InvalidateRect(nullptr);
    EXPECT_EQ(Dirty(), Tesk::Rect(30, 40, 20, 10));
    TeskTest::RenderWidget(*flash, 20, 10);
    EXPECT_EQ(site->InvalidateRegion(), S_OK);
    EXPECT_EQ(Dirty(), Tesk::Rect(30, 40, 20, 10));
}

TEST_F(FlashTest, StartRectangleTakesPartInTheFirstUnion)
{
    Tesk::FlashWidget fresh(1, nullptr);
    Tesk::MovieRect a{10, 10, 20, 20};
    // The site now belongs to the new widget. That widget hasn't been drawn, so its empty
    // rectangle at the origin joins in and stretches the result to (0, 0, 20, 20).
    factory.mSite->InvalidateRect(&a);
    EXPECT_EQ(fresh.mDirtyRect, Tesk::Rect(0, 0, 20, 20));
}

TEST_F(FlashTest, DrawRedrawsOnlyTheDirtyAreaOverTheBackground)
{
    flash->mBackgroundColor = Tesk::Color(0, 0, 255);
    auto pixels = TeskTest::RenderWidget(*flash, 20, 10);
    EXPECT_PRED2(TeskTest::NearColor, pixels[5 * 20 + 10], 0xFF00FF00u);
    EXPECT_EQ(player->mDraws, 1);
    // Nothing has been invalidated since, so the second rendering reuses the stored picture and
    // the player isn't asked again.
    TeskTest::RenderWidget(*flash, 20, 10);
    EXPECT_EQ(player->mDraws, 1);
    player->mFill = Tesk::Color(255, 0, 0);
    // The area is in absolute coordinates: with the widget at (30, 40) it covers 2 to 4 both ways
    // inside it. The pixel at (3, 3) turns red, while the others show the blue background and not
    // the green of the first drawing.
    Tesk::MovieRect area{32, 42, 35, 45};
    site->InvalidateRect(&area);
    pixels = TeskTest::RenderWidget(*flash, 20, 10);
    EXPECT_EQ(player->mDraws, 2);
    EXPECT_PRED2(TeskTest::NearColor, pixels[3 * 20 + 3], 0xFFFF0000u);
    EXPECT_PRED2(TeskTest::NearColor, pixels[5 * 20 + 10], 0xFF0000FFu);
    EXPECT_PRED2(TeskTest::NearColor, pixels[1 * 20 + 1], 0xFF0000FFu);
}

TEST_F(FlashTest, UpdateAsksForARedrawWhileThePlayerIsDirty)
{
    TeskTest::RenderWidget(*flash, 20, 10);
    flash->mDirty = false;
    flash->Update();
    EXPECT_FALSE(flash->mDirty);
    site->InvalidateRect(nullptr);
    // The invalidation marks just the player's picture as outdated; the widget asks for its own
    // repaint at the next Update. A change of system colours does both at once.
    flash->Update();
    EXPECT_TRUE(flash->mDirty);
    flash->mDirty = false;
    flash->SystemColorsChanged();
    EXPECT_TRUE(flash->mDirty);
    EXPECT_TRUE(flash->mControlDirty);
}

TEST(FlashUnsizedTest, NothingIsDrawnBeforeTheFirstResize)
{
    Tesk::FlashWidget flash(1, nullptr);
    for (std::uint32_t pixel : TeskTest::RenderWidget(flash, 8, 8))
        ASSERT_EQ(pixel, TeskTest::kBackdrop.ToARGB());
    // Without a size the drawing does nothing, and the flag stays set so that the first real
    // drawing is still to come.
    EXPECT_TRUE(flash.mControlDirty);
}

TEST_F(FlashTest, MouseReachesThePlayerAsMessagesInAbsoluteCoordinates)
{
    // The press with button -1 isn't passed on, so the log stays empty.
    flash->MouseDown(5, 6, -1);
    EXPECT_TRUE(factory.mLog.empty());
    flash->MouseDown(5, 6, 1);
    flash->MouseUp(5, 6, 1);
    flash->MouseMove(7, 8);
    // Without a held button a drag is dropped; with mButtonsDown set it is sent as a move with key
    // flag 1.
    flash->MouseDrag(1, 2);
    app.mWidgetManager->mButtonsDown = 1;
    flash->MouseDrag(1, 2);
    app.mWidgetManager->mButtonsDown = 0;
    flash->MouseLeave();
    // The widget position is added: (5, 6) becomes 35,46. Leaving is reported as a move to (-1,
    // -1), just outside the widget, which gives 29,39.
    EXPECT_EQ(factory.mLog, (Log{"msg 513 1 35,46", "msg 514 0 35,46", "msg 512 0 37,48", "msg 512 1 31,42",
                                 "msg 512 0 29,39"}));
}

TEST_F(FlashTest, PlayerCursorDecidesTheApplicationCursor)
{
    player->mCursor = Tesk::MovieCursor::Other;
    flash->MouseDown(5, 6, 1);
    EXPECT_TRUE(flash->mControlCursor);
    EXPECT_EQ(app.GetCursor(), 1);
    // None leaves the cursor as it was, while Arrow gives it back as 0.
    player->mCursor = Tesk::MovieCursor::None;
    flash->MouseUp(5, 6, 1);
    EXPECT_EQ(app.GetCursor(), 1);
    player->mCursor = Tesk::MovieCursor::Arrow;
    flash->MouseUp(5, 6, 1);
    EXPECT_FALSE(flash->mControlCursor);
    EXPECT_EQ(app.GetCursor(), 0);
    player->mCursor = Tesk::MovieCursor::Other;
    // A move sets the cursor of the application only while the mouse is over the widget. Leaving
    // resets it, although the player still wants its own.
    flash->MouseMove(1, 1);
    EXPECT_EQ(app.GetCursor(), 0);
    flash->mIsOver = true;
    flash->MouseMove(1, 1);
    EXPECT_EQ(app.GetCursor(), 1);
    flash->MouseLeave();
    EXPECT_EQ(app.GetCursor(), 0);
}

TEST_F(FlashTest, OnlyTwoStringArgumentsMakeACommand)
{
    using Args = std::vector<Tesk::MovieEventArgument>;
    const Tesk::MovieEventArgument args{true, "volume=3"};
    const Tesk::MovieEventArgument command{true, "set"};
    const Tesk::MovieEventArgument number{false, ""};
    // The movie sends the arguments first and the command second, and the listener gets them the
    // other way round. One argument, three, or one that isn't a string are accepted with S_OK but
    // reach no listener. An unknown event number is refused whatever its arguments.
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventCommand, Args{args, command}), S_OK);
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventCommand, Args{command}), S_OK);
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventCommand, Args{number, command}), S_OK);
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventCommand, Args{args, command, command}), S_OK);
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventProgress, Args{}), S_OK);
    EXPECT_EQ(site->Invoke(Tesk::kMovieEventReadyStateChange, Args{}), S_OK);
    EXPECT_EQ(site->Invoke(42, Args{args, command}), Tesk::kMovieEventMemberNotFound);
    EXPECT_EQ(listener.mEvents, Log{"command 3 set(volume=3)"});
}

TEST_F(FlashTest, MovieOperationsReachThePlayer)
{
    // Rewinding, jumping and stepping each end with a play call. Quality 2 and 0 map to High and
    // Low, and 7 makes no call at all.
    flash->RewindMovie();
    flash->GoToFrame(12);
    flash->StepBack();
    flash->StepForward();
    flash->SetMovieQuality(2);
    flash->SetMovieQuality(0);
    flash->SetMovieQuality(7);
    flash->CallTargetFrame("/clip", 4);
    flash->CallTargetLabel("/clip", "start");
    flash->SetMovieVariable("score", "10");
    EXPECT_EQ(factory.mLog,
              (Log{"rewind", "play", "goto 12", "play", "back", "play", "forward", "play", "quality High",
                   "quality Low", "callframe /clip 4", "calllabel /clip start", "set score=10"}));
    EXPECT_EQ(flash->GetMovieVariable("score"), "value of score");
    EXPECT_EQ(flash->GetFrameLabel("/clip"), "label of /clip");
    EXPECT_EQ(flash->GetMovieFrame(), 17);
    EXPECT_DOUBLE_EQ(Tesk::FlashWidget::GetControlVersion(), 9.0);
    factory.mVersion = 10 * 65536 + 32768;
    // The version is divided by 65536, so 10 * 65536 + 32768 reads as 10.5. The fixture's player
    // still carries the old number, so the static function must have made a new player to ask.
    EXPECT_DOUBLE_EQ(Tesk::FlashWidget::GetControlVersion(), 10.5);
}

TEST(FlashNoPlayerTest, WithoutAPlayerEveryOperationGivesItsDefault)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // No factory is installed, so the widget has no player and each call has to check for that.
    Tesk::FlashWidget flash(1, nullptr);
    flash.Resize(0, 0, 10, 10);
    EXPECT_FALSE(flash.LoadMovie("m.swf"));
    EXPECT_EQ(flash.mState, 0);
    EXPECT_FALSE(flash.IsMoviePlaying());
    EXPECT_EQ(flash.GetMovieFrame(), -1);
    EXPECT_EQ(flash.GetMovieVariable("x"), "");
    EXPECT_EQ(flash.GetFrameLabel("/"), "");
    EXPECT_EQ(Tesk::FlashWidget::GetControlVersion(), 0.0);
    // These calls return nothing to check; they just have to get by without a player.
    flash.PauseMovie();
    flash.ResumeMovie();
    flash.RewindMovie();
    flash.SetMovieQuality(1);
    flash.MouseDown(1, 1, 1);
    flash.mBackgroundColor = Tesk::Color(0, 0, 255);
    // The widget has a size, so it still paints its background over the whole area even though no
    // player draws on it.
    for (std::uint32_t pixel : TeskTest::RenderWidget(flash, 10, 10))
        ASSERT_PRED2(TeskTest::NearColor, pixel, 0xFF0000FFu);
}

} // namespace
