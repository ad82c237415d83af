#pragma once
// A widget that shows a movie of the hosted movie player inside the framework's own drawing: the
// player draws into an offscreen image of the widget's size, gets the mouse as window messages in
// absolute coordinates and reports which areas need redrawing. The movie pauses (nested) on
// request and while the application lacks focus. Without a player every movie operation does
// nothing and gives its default.

#include <memory>
#include <string>
#include <vector>

#include "MoviePlayer.h"
#include "Widget.h"

namespace Tesk
{

class DDImage;
class FlashWidgetListener;
class TeskAppBase;

class FlashWidget : public Widget, private MoviePlayerSite
{
public:
    // 0 stopped or paused, 1 playing, 2 ended.
    int mState = 0;
    int mId;
    FlashWidgetListener* mListener;
    std::unique_ptr<MoviePlayer> mPlayer;
    DDImage* mOffscreen = nullptr;
    int mPauseCount = 0;
    bool mFocusPaused;
    // In the coordinates of the player's object rectangle.
    Rect mDirtyRect;
    // The player needs drawing (kept apart from the container's own dirty mark).
    bool mControlDirty = true;
    bool mControlCursor = false;
    bool mPauseOnFocusLoss = true;
    Image* mBackgroundImage = nullptr;
    // Empty means the whole image.
    Rect mBackgroundRect;
    Color mBackgroundColor{0, 0, 0, 0};

    FlashWidget(int id, FlashWidgetListener* listener);
    ~FlashWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SystemColorsChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    virtual void DrawBackground(Graphics* g);

    bool LoadMovie(const std::string& path);
    void PauseMovie();
    void ResumeMovie();
    void RewindMovie();
    void GoToFrame(int frame);
    void StepBack();
    void StepForward();
    bool IsMoviePlaying();
    int GetMovieFrame();
    void SetMovieQuality(int quality);
    void CallTargetFrame(const std::string& target, int frame);
    void CallTargetLabel(const std::string& target, const std::string& label);
    void SetMovieVariable(const std::string& name, const std::string& value);
    std::string GetMovieVariable(const std::string& name);
    std::string GetFrameLabel(const std::string& target);
    // The installed player's major version with the minor as a fraction; 0.0 without a player.
    static double GetControlVersion();

private:
    HRESULT InvalidateRect(const MovieRect* rect) override;
    HRESULT InvalidateRegion() override;
    HRESULT Invoke(int eventId, const std::vector<MovieEventArgument>& arguments) override;

    TeskAppBase* App();
    void CreateOffscreen();
    void DeleteOffscreen();
    void SendMouse(unsigned message, unsigned keyFlags, int x, int y);
    void UpdateCursor();
    void OnCommand(const std::string& command, const std::string& args);
};

} // namespace Tesk
