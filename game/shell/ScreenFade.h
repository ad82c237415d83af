#pragma once

namespace Tesk
{

class GameApp;
class Graphics;

// The fade-in from black shown after screen changes: 0 black, 800 (or more) no fade.
class ScreenFade
{
public:
    explicit ScreenFade(GameApp* app);

    // elapsed in update units of 10 ms; a whole fade takes 80 units.
    void Update(float elapsed);
    bool IsFading() const { return mProgress < 512; }
    // Starts the fade again, unless requester is null or the running fade is younger than 300.
    void Restart(const void* requester);
    // Covers the screen with black of the fade's alpha; leaves image tinting on.
    void Draw(Graphics* g);

    float mProgress = 800;

private:
    GameApp* mApp;
};

} // namespace Tesk
