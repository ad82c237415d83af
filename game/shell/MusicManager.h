#pragma once

#include <string>
#include <vector>

namespace Tesk
{

class GameApp;
class MusicInterface;
class RunningGameView;

// One registered music file; its index in the manager is its song id.
struct MusicTrack
{
    // -1 plain (never chosen at random), 1 music, 2 ambience
    int mKind;
    std::string mFile;
    // Seconds since the track was last started at random.
    float mTimer;
};

// Decides once per frame what plays besides the effects: the menu music, a cut-scene's music,
// random music and ambience tracks, the rain loop and ambient one-shots.
class MusicManager
{
public:
    explicit MusicManager(GameApp* app);

    // The song id of the file, or -1 (nothing registered) when it does not load.
    int AddTrack(const char* file, int kind);
    void SetSceneFlags(bool indoor, bool hoScene, bool water);
    // elapsed in update units of 10 ms.
    void Update(float elapsed);

    GameApp* mApp;
    std::vector<MusicTrack> mTracks;
    bool mIndoor = false;
    bool mHoScene = false;
    bool mWater = false;
    float mAmbientTimer = 10;
    float mWindTimer = 10;
    float mWaterTimer = 0;
    float mNextTrackTimer = 10;
    float mTrackVolume = 0;
    int mRainIds[3] = {-1, -1, -1};
    float mRainVolume = 0;

private:
    MusicInterface& Music();
    RunningGameView* RunningGame();
    // The first music or ambience track playing, or -1.
    int PlayingTrack();
    void UpdateCutScene(RunningGameView& game);
    void UpdateRain(RunningGameView& game, int playing);
    void StopRain();
    int UpdateTracks(RunningGameView& game, int playing, float seconds);
    int ChooseTrack();
    void PlayOneShots(RunningGameView& game, int playing, float seconds);
    void PlayOneShot(const std::string& name, float bound);
};

} // namespace Tesk
