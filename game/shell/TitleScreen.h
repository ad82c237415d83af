#pragma once

#include "ButtonListener.h"
#include "CEventListener.h"
#include "Widget.h"

namespace Tesk
{

class GameApp;
class Image;
class KivFile;

// The full-screen widget shown while loading: numbered splash pictures or scenes, cross-faded and
// brightened with the loading progress, ending on a final picture that fades to black.
class TitleScreen : public Widget, public ButtonListener, public CEventListener
{
public:
    explicit TitleScreen(GameApp* app);
    ~TitleScreen() override;

    // elapsed in update units of 10 ms.
    void UpdateFraction(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonClick(int) override {}

    bool IsDone() const { return mDone && mFadeOut <= 0; }
    // Leaves the widget manager, queues its own deletion and lets the application make the Board.
    void Close();

    GameApp* mApp;
    float mStep = 0;
    float mCrossFade = 0;
    Image* mSplash = nullptr;
    Image* mPrevSplash = nullptr;
    KivFile* mAnim = nullptr;
    KivFile* mPrevAnim = nullptr;
    float mFadeOut = 0;
    bool mDone = false;

    // The file of splash picture n (0 for the final one) on a screen width pixels wide.
    static std::string SplashPicturePath(int n, int width);

private:
    void ChangeToSplash(int n);
    // The picture of splash n (0 for the final one), owned by the caller; null when missing.
    Image* LoadSplashPicture(int n);
    KivFile* LoadSplashScene(int n);
    void DeletePicture(Image* image);
};

} // namespace Tesk
