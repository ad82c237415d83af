/*
 * Connects a movie player to the widget's drawing, input and timing. The player's invalidation
 * callbacks only record an area in mDirtyRect and set mControlDirty; Update later turns that into
 * MarkDirty, and Draw renders the player into mOffscreen before copying it out. Resize has to run
 * before anything can be drawn, since it makes the offscreen image and gives the player its
 * rectangle. Update also polls: it pauses and resumes with the application's focus and notices
 * when playback has ended.
 */
#include "FlashWidget.h"

#include <algorithm>

#include "DDImage.h"
#include "FlashWidgetListener.h"
#include "Graphics.h"
#include "Paths.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"
#include "WindowTypes.h"

namespace Tesk
{

namespace
{

// Indexed directly by the quality number, so the order must match the range check in
// SetMovieQuality.
const char* const kQualityNames[] = {"Low", "Medium", "High"};

// Rect holds a position and a size while MovieRect holds four edges: (10, 20, 100, 50) becomes 10,
// 20, 110, 70.
MovieRect EdgesOf(const Rect& rect)
{
    return MovieRect{rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
}

} // namespace

// Starting with mFocusPaused set while the application lacks focus keeps Update from adding a
// pause of its own; the matching resume then finds a count of 0.
FlashWidget::FlashWidget(int id, FlashWidgetListener* listener)
    : mId(id), mListener(listener), mFocusPaused(App() != nullptr && !App()->mHasFocus)
{
    // Any failure to make a player leaves the widget without one.
    mPlayer = GetMoviePlayerFactory()->CreatePlayer(this);
    if (mPlayer != nullptr)
        mPlayer->SetWindowMode("Transparent");
}

FlashWidget::~FlashWidget()
{
    // mOffscreen is a raw owning pointer and needs deleting by hand; mPlayer is released with the
    // members afterwards.
    DeleteOffscreen();
}

TeskAppBase* FlashWidget::App()
{
    // The manager's application wins; the global one serves while the widget has no manager.
    return mManager != nullptr && mManager->mApp != nullptr ? mManager->mApp : gTeskAppBase;
}

void FlashWidget::CreateOffscreen()
{
    // The image has the widget's size, so a new size means a new image and the old one must go
    // first.
    DeleteOffscreen();
    TeskAppBase* app = App();
    mOffscreen = new DDImage(app != nullptr ? app->mDDInterface : nullptr);
    mOffscreen->Create(mWidth, mHeight);
    mOffscreen->ForceAlphaFlags(false, false);
}

void FlashWidget::DeleteOffscreen()
{
    delete mOffscreen;
    // Cleared so that a second call deletes nothing and Draw can tell that there is no image.
    mOffscreen = nullptr;
}

void FlashWidget::Resize(int x, int y, int width, int height)
{
    // The base call comes first because CreateOffscreen and GetRect below depend on the new
    // bounds.
    Widget::Resize(x, y, width, height);
    mDirtyRect = Rect(x, y, width, height);
    CreateOffscreen();
    if (mPlayer != nullptr)
    {
        const MovieRect edges = EdgesOf(GetRect());
        mPlayer->SetObjectRects(edges, edges);
    }
}

void FlashWidget::DrawBackground(Graphics* g)
{
    // An alpha of 0, the default, means no fill. The image is drawn after the fill and so lies on
    // top of it.
    if (mBackgroundColor.mAlpha != 0)
    {
        g->SetColor(mBackgroundColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (mBackgroundImage == nullptr)
        return;
    if (mBackgroundRect.mWidth != 0 && mBackgroundRect.mHeight != 0)
        g->DrawImage(mBackgroundImage, 0, 0, mBackgroundRect);
    else
        g->DrawImage(mBackgroundImage, 0, 0);
}

void FlashWidget::Draw(Graphics* g)
{
    if (mControlDirty)
    {
        // Nothing to draw into before the first resize: stays dirty for the next draw.
        if (mOffscreen == nullptr)
            return;
        Graphics offscreen(mOffscreen);
        DrawBackground(&offscreen);
        if (mPlayer != nullptr)
        {
            const Point origin = GetAbsolutePos();
            // mDirtyRect is in the player's coordinates and the offscreen image starts at 0, 0, so
            // the origin is subtracted: with an origin of (100, 50), a dirty area at (110, 60) is
            // clipped at (10, 10).
            offscreen.IntersectClipRect(mDirtyRect.mX - origin.mX, mDirtyRect.mY - origin.mY,
                                        mDirtyRect.mWidth, mDirtyRect.mHeight);
            mPlayer->Draw(&offscreen, Rect(0, 0, mWidth, mHeight));
        }
        mControlDirty = false;
    }
    g->DrawImage(mOffscreen, 0, 0);
}

HRESULT FlashWidget::InvalidateRect(const MovieRect* rect)
{
    if (rect == nullptr)
        mDirtyRect = GetRect();
    else if (mControlDirty)
    {
        // An area is still waiting to be drawn, so the new one is merged into their bounding box:
        // (10, 10, 20, 20) with edges 25, 5, 40, 15 gives (10, 5, 30, 25). Replacing it would lose
        // the first area.
        const int left = std::min(mDirtyRect.mX, rect->mLeft);
        const int top = std::min(mDirtyRect.mY, rect->mTop);
        const int right = std::max(mDirtyRect.mX + mDirtyRect.mWidth, rect->mRight);
        const int bottom = std::max(mDirtyRect.mY + mDirtyRect.mHeight, rect->mBottom);
        mDirtyRect = Rect(left, top, right - left, bottom - top);
    }
    else
        mDirtyRect = Rect(rect->mLeft, rect->mTop, rect->mRight - rect->mLeft, rect->mBottom - rect->mTop);
    mControlDirty = true;
    return S_OK;
}

HRESULT FlashWidget::InvalidateRegion()
{
    mDirtyRect = GetRect();
    mControlDirty = true;
    return S_OK;
}

void FlashWidget::SystemColorsChanged()
{
    mControlDirty = true;
    mDirtyRect = GetRect();
    MarkDirty();
}

HRESULT FlashWidget::Invoke(int eventId, const std::vector<MovieEventArgument>& arguments)
{
    // Event arguments arrive with the last one first: the command is at index 1 and its args at
    // index 0. A command event of another shape is accepted but not passed on.
    switch (eventId)
    {
    case kMovieEventCommand:
        if (arguments.size() == 2 && arguments[0].mIsString && arguments[1].mIsString)
            OnCommand(arguments[1].mText, arguments[0].mText);
        return S_OK;
    case kMovieEventProgress:
    case kMovieEventReadyStateChange:
        return S_OK;
    default:
        return kMovieEventMemberNotFound;
    }
}

void FlashWidget::OnCommand(const std::string& command, const std::string& args)
{
    if (mListener != nullptr)
        mListener->MovieCommand(mId, command, args);
}

void FlashWidget::SendMouse(unsigned message, unsigned keyFlags, int x, int y)
{
    if (mPlayer == nullptr)
        return;
    const Point origin = GetAbsolutePos();
    // Each coordinate is cut to 16 bits and packed as mouse messages expect, x low and y high.
    // With an origin of (100, 50), local (10, 20) becomes 110 and 70, sent as 110 | (70 << 16).
    // The mask keeps a negative x from spilling into y.
    const auto ax = static_cast<unsigned>(x + origin.mX) & 0xFFFFu;
    const auto ay = static_cast<unsigned>(y + origin.mY) & 0xFFFFu;
    mPlayer->WindowMessage(message, keyFlags, ax | (ay << 16));
}

void FlashWidget::UpdateCursor()
{
    if (mPlayer == nullptr)
        return;
    TeskAppBase* app = App();
    switch (mPlayer->Cursor())
    {
    case MovieCursor::Arrow:
        mControlCursor = false;
        if (app != nullptr)
            app->SetCursor(0);
        break;
    // The player has no cursor to suggest, so the current one and mControlCursor stay as they are.
    case MovieCursor::None:
        break;
    case MovieCursor::Other:
        mControlCursor = true;
        if (app != nullptr)
            app->SetCursor(1);
        break;
    }
}

void FlashWidget::MouseMove(int x, int y)
{
    SendMouse(WM_MOUSEMOVE, 0, x, y);
    if (mIsOver)
        UpdateCursor();
}

void FlashWidget::MouseButtonDown(int x, int y, int button, int)
{
    // The player is only told about button 0, sent as the left button.
    if (button != 0)
        return;
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    UpdateCursor();
}

void FlashWidget::MouseButtonUp(int x, int y, int button, int)
{
    if (button != 0)
        return;
    SendMouse(WM_LBUTTONUP, 0, x, y);
    UpdateCursor();
}

void FlashWidget::MouseDrag(int x, int y)
{
    // A drag with another button held is dropped, because the message below states that the left
    // button is down.
    if (mManager == nullptr || !mManager->IsLeftButtonDown())
        return;
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, x, y);
    UpdateCursor();
}

void FlashWidget::MouseLeave()
{
    // The point just outside the widget's corner lets the player see the pointer leave. The cursor
    // is reset after this call, since MouseMove may still set one while mIsOver holds.
    MouseMove(-1, -1);
    if (TeskAppBase* app = App())
        app->SetCursor(0);
}

bool FlashWidget::LoadMovie(const std::string& path)
{
    if (mPlayer == nullptr)
        return false;
    mPlayer->SetMovie(MakeAbsolutePath(path));
    if (mPauseCount == 0 && mPlayer->Play() != S_OK)
        return false;
    // A pointer already resting on the widget would otherwise send nothing until it moved, so the
    // new movie is told its position at once.
    if (mManager != nullptr && mIsOver)
        MouseMove(mManager->mLastMouseX - mX, mManager->mLastMouseY - mY);
    mState = 1;
    return true;
}

// Pauses are counted and only the first stops the player. If the owner pauses (1) and focus is
// then lost (2), regaining focus brings the count to 1 and the movie stays stopped until the owner
// resumes. An ended movie keeps state 2.
void FlashWidget::PauseMovie()
{
    const int before = mPauseCount++;
    // Leaving state 1 keeps Update from taking the stopped player for the end of the movie.
    if (mState != 2)
        mState = 0;
    if (before == 0 && mPlayer != nullptr && mState != 2)
        mPlayer->StopPlay();
}

void FlashWidget::ResumeMovie()
{
    // A resume without a pause (as when the widget was made while the application lacked focus)
    // is ignored, so the count never goes below 0.
    if (mPauseCount == 0)
        return;
    const int before = mPauseCount--;
    // Only the resume that brings the count from 1 to 0 restarts the player, and not when the
    // movie has already ended.
    if (before == 1 && mPlayer != nullptr && mState != 2)
    {
        mState = 1;
        mPlayer->Play();
    }
}

void FlashWidget::RewindMovie()
{
    if (mPlayer == nullptr)
        return;
    mPlayer->Rewind();
    mPlayer->Play();
}

void FlashWidget::GoToFrame(int frame)
{
    if (mPlayer == nullptr)
        return;
    mPlayer->GotoFrame(frame);
    mPlayer->Play();
}

void FlashWidget::StepBack()
{
    if (mPlayer == nullptr)
        return;
    mPlayer->Back();
    mPlayer->Play();
}

void FlashWidget::StepForward()
{
    if (mPlayer == nullptr)
        return;
    mPlayer->Forward();
    mPlayer->Play();
}

bool FlashWidget::IsMoviePlaying()
{
    return mPlayer != nullptr && mPlayer->IsPlaying();
}

int FlashWidget::GetMovieFrame()
{
    // -1 stands for no player.
    return mPlayer != nullptr ? mPlayer->CurrentFrame() : -1;
}

void FlashWidget::SetMovieQuality(int quality)
{
    // Only the three named qualities exist; other values leave the quality as it is.
    if (mPlayer != nullptr && quality >= 0 && quality <= 2)
        mPlayer->SetQuality(kQualityNames[quality]);
}

void FlashWidget::CallTargetFrame(const std::string& target, int frame)
{
    if (mPlayer != nullptr)
        mPlayer->CallFrame(target, frame);
}

void FlashWidget::CallTargetLabel(const std::string& target, const std::string& label)
{
    if (mPlayer != nullptr)
        mPlayer->CallLabel(target, label);
}

void FlashWidget::SetMovieVariable(const std::string& name, const std::string& value)
{
    if (mPlayer != nullptr)
        mPlayer->SetVariable(name, value);
}

std::string FlashWidget::GetMovieVariable(const std::string& name)
{
    return mPlayer != nullptr ? mPlayer->GetVariable(name) : std::string();
}

std::string FlashWidget::GetFrameLabel(const std::string& target)
{
    return mPlayer != nullptr ? mPlayer->CurrentLabel(target) : std::string();
}

double FlashWidget::GetControlVersion()
{
    // A player needs a site to report to, so this one accepts every call and does nothing. It is
    // declared before the player and therefore outlives it.
    class NoSite : public MoviePlayerSite
    {
    public:
        HRESULT InvalidateRect(const MovieRect*) override { return S_OK; }
        HRESULT InvalidateRegion() override { return S_OK; }
        HRESULT Invoke(int, const std::vector<MovieEventArgument>&) override { return S_OK; }
    } site;
    std::unique_ptr<MoviePlayer> player = GetMoviePlayerFactory()->CreatePlayer(&site);
    // The version holds the major number above the low 16 bits: 9 * 65536 + 32768 gives 9.5.
    return player != nullptr ? player->Version() / 65536.0 : 0.0;
}

void FlashWidget::Update()
{
    Widget::Update();
    if (mPauseOnFocusLoss)
    {
        TeskAppBase* app = App();
        if (app != nullptr && !app->mHasFocus)
        {
            // mFocusPaused limits a loss of focus to one pause, however many updates pass, so that
            // a single resume balances it.
            if (!mFocusPaused)
            {
                PauseMovie();
                mFocusPaused = true;
            }
            // Without focus neither the end check nor the redraw request below is reached.
            return;
        }
        if (mFocusPaused)
        {
            ResumeMovie();
            mFocusPaused = false;
        }
    }
    if (mState == 1 && !IsMoviePlaying())
    {
        // The state changes before the listener is called, so the end is reported once and a
        // LoadMovie made from MovieEnded keeps the state 1 it sets.
        mState = 2;
        if (mListener != nullptr && mPauseCount == 0)
            mListener->MovieEnded(mId);
    }
    if (mControlDirty)
        MarkDirty();
}

} // namespace Tesk
