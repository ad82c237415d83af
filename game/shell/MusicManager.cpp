/*
 * Decides on every update what music and ambient sound should be heard. The constructor registers
 * the files, and a file's index in the track list is the song id used from then on. Update stops
 * at the first case that fits: menu, running fade step, cut-scene, normal play. In normal play the
 * id of the playing track is handed on, so that the rain and the one-shots give way to it.
 */
#include "MusicManager.h"

#include "Board.h"
#include "ClassicRandom.h"
#include "GameApp.h"
#include "MainMenuBase.h"
#include "MusicInterface.h"
#include "RunningGameView.h"
#include "TextHelpers.h"

namespace Tesk
{

namespace
{

constexpr float kFadeOutSpeed = 0.004f;
constexpr float kFadeInSpeed = 0.002f;
// A track that played within this many seconds is not chosen again.
constexpr float kTrackRest = 300;
// One first pick and up to ten redraws, so that the choice ends even when every track is resting.
constexpr int kPicks = 11;

} // namespace

MusicManager::MusicManager(GameApp* app) : mApp(app)
{
    // Must be registered first, because Update plays the menu music as song 0.
    AddTrack("music/menu.ogg", -1);
    AddTrack("music/intro.ogg", -1);
    for (int i = 0; i < 10; ++i)
        AddTrack(FormatString("music/amb_%d.ogg", i).c_str(), 2);
    for (int i = 0; i < 10; ++i)
        AddTrack(FormatString("music/track_%d.ogg", i).c_str(), 1);
    // A timer at the limit counts as rested, so these tracks can be chosen from the start.
    for (MusicTrack& track : mTracks)
        track.mTimer = kTrackRest;
    mRainIds[0] = AddTrack("music/rain.ogg", -1);
    mRainIds[1] = AddTrack("music/rain1.ogg", -1);
    mRainIds[2] = AddTrack("music/rain2.ogg", -1);
}

MusicInterface& MusicManager::Music()
{
    return *mApp->mMusicInterface;
}

// The id is the next free index. A file that fails to load is not stored, so ids stay equal to
// indexes: if the file tried as 5 fails, the next one is tried as 5 again.
int MusicManager::AddTrack(const char* file, int kind)
{
    int id = static_cast<int>(mTracks.size());
    if (mApp->mMusicInterface == nullptr || !Music().LoadMusic(id, file))
        return -1;
    mTracks.push_back(MusicTrack{kind, file, 0});
    return id;
}

void MusicManager::SetSceneFlags(bool indoor, bool hoScene, bool water)
{
    mIndoor = indoor;
    mHoScene = hoScene;
    mWater = water;
}

RunningGameView* MusicManager::RunningGame()
{
    Board* board = mApp->mBoard;
    return board != nullptr && board->mMainMenu != nullptr ? board->mMainMenu->GetRunningGame() : nullptr;
}

void MusicManager::Update(float elapsed)
{
    // Without a music interface nothing gets registered, so this also keeps Music() from
    // dereferencing null and ChooseTrack from dividing by zero.
    if (mTracks.empty())
        return;
    RunningGameView* game = RunningGame();
    if (game == nullptr)
    {
        if (!Music().IsPlaying(0))
        {
            Music().FadeOutAll(true, kFadeOutSpeed);
            Music().FadeIn(0, 0, kFadeInSpeed, false);
        }
        return;
    }
    if (game->IsFadeStepActive())
        return;
    if (game->HasCutScene() && !game->IsCutScenePassive())
    {
        UpdateCutScene(*game);
        return;
    }
    float seconds = elapsed * 0.01f;
    int playing = PlayingTrack();
    UpdateRain(*game, playing);
    for (MusicTrack& track : mTracks)
        track.mTimer += seconds;
    playing = UpdateTracks(*game, playing, seconds);
    PlayOneShots(*game, playing, seconds);
}

void MusicManager::UpdateCutScene(RunningGameView& game)
{
    int song = game.GetCutSceneMusicId();
    if (song == -1)
    {
        Music().FadeOutAll(true, kFadeOutSpeed);
        return;
    }
    // A reference, so the increment below is kept by the game. Once the count is above zero, a
    // song that has ended is not started again.
    int& started = game.CutSceneMusicStarted();
    if (!Music().IsPlaying(song) && started == 0)
    {
        ++started;
        Music().FadeOutAll(true, kFadeOutSpeed);
        Music().FadeIn(song, 0, kFadeInSpeed, true);
    }
}

// Plain songs, such as the menu music and the rain loops, do not count and so never delay the next
// random track.
int MusicManager::PlayingTrack()
{
    for (std::size_t i = 0; i < mTracks.size(); ++i)
        if ((mTracks[i].mKind == 1 || mTracks[i].mKind == 2) && Music().IsPlaying(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

void MusicManager::StopRain()
{
    // A rain loop whose file did not load has no song to stop.
    for (int id : mRainIds)
        if (id >= 0)
            Music().StopMusic(id);
}

void MusicManager::UpdateRain(RunningGameView& game, int playing)
{
    float amount = game.GetRainAmount();
    int type = game.GetRainType();
    // The type is checked against its range before it indexes mRainIds.
    if (amount <= 0.5f || mIndoor || type < 0 || type > 2 || mRainIds[type] < 0)
    {
        StopRain();
        return;
    }
    // Maps amounts from 0.5 to 1 onto 0 to 0.2: 0.75 gives 0.1 and 1 gives 0.2. A playing track
    // lowers that 0.2 to 0.16, and a talk box as well to 0.08.
    float target = (amount - 0.5f) * 2.0f * 0.2f;
    if (target > 0.2f)
        target = 0.2f;
    if (playing >= 0)
        target *= 0.8f;
    if (game.IsTalkBoxUp())
        target *= 0.5f;
    // Closes a hundredth of the gap per call, whatever time has passed: from 0 towards 0.2 the
    // first step is 0.002.
    mRainVolume += (target - mRainVolume) * 0.01f;
    int song = mRainIds[type];
    Music().SetSongMaxVolume(song, mRainVolume);
    Music().SetSongVolume(song, mRainVolume);
    if (!Music().IsPlaying(song))
    {
        StopRain();
        Music().PlayMusic(song, 0, false);
    }
}

int MusicManager::UpdateTracks(RunningGameView& game, int playing, float seconds)
{
    if (playing >= 0)
    {
        float target = game.IsTalkBoxUp() ? 0.2f : 1.0f;
        mTrackVolume += (target - mTrackVolume) * 0.03f;
        Music().SetSongMaxVolume(playing, mTrackVolume);
        Music().SetSongVolume(playing, mTrackVolume);
        return playing;
    }
    // Counts only while no track plays, so the wait begins when the last one ends: 40 to 69
    // seconds if it was started indoors, 30 to 54 outdoors.
    mNextTrackTimer -= seconds;
    if (mNextTrackTimer > 0)
        return -1;
    int chosen = ChooseTrack();
    mTracks[static_cast<std::size_t>(chosen)].mTimer = 0;
    Music().FadeIn(chosen, 0, kFadeInSpeed, true);
    mNextTrackTimer =
        mIndoor ? static_cast<float>(40 + ClassicRand() % 30) : static_cast<float>(30 + ClassicRand() % 25);
    return chosen;
}

int MusicManager::ChooseTrack()
{
    int count = static_cast<int>(mTracks.size());
    int pick = ClassicRand() % count;
    for (int draw = 1; draw < kPicks; ++draw)
    {
        const MusicTrack& track = mTracks[static_cast<std::size_t>(pick)];
        // Refuses plain songs, tracks started less than 300 seconds ago and, outdoors, ambience.
        bool rejected = track.mKind == -1 || track.mTimer < kTrackRest || (track.mKind == 2 && !mIndoor);
        if (!rejected)
            break;
        pick = ClassicRand() % count;
    }
    return pick;
}

void MusicManager::PlayOneShot(const std::string& name, float bound)
{
    mApp->PlaySound(name.c_str(), 0.5f * bound, bound, false, false);
}

void MusicManager::PlayOneShots(RunningGameView& game, int playing, float seconds)
{
    float bound = playing >= 0 ? 0.4f : 0.7f;
    if (game.IsTalkBoxUp())
        return;
    if (mIndoor)
    {
        if (playing < 0)
            mAmbientTimer -= seconds;
        if (mAmbientTimer <= 0)
        {
            if (playing < 0)
                PlayOneShot(FormatString("Ambient/Indoor/%02d", ClassicRand() % 10), bound);
            mAmbientTimer = static_cast<float>(25 + ClassicRand() % 25);
        }
    }
    else
    {
        mAmbientTimer -= seconds;
        if (mAmbientTimer <= 0)
        {
            PlayOneShot(FormatString("Ambient/Outdoor/events/%02d", ClassicRand() % 4), bound);
            mAmbientTimer = static_cast<float>(8 + ClassicRand() % 10);
        }
        mWindTimer -= seconds;
        // In rain of 0.5 or more the timer runs on below zero, so the wind comes at once when the
        // rain eases.
        if (mWindTimer <= 0 && game.GetRainAmount() < 0.5f)
        {
            PlayOneShot(FormatString("Ambient/Outdoor/wind/%02d", ClassicRand() % 4), bound);
            mWindTimer = static_cast<float>(4 + ClassicRand() % 6);
        }
    }
    if (mWater)
    {
        // The timer starts at 0, so the first water sound comes without a wait.
        mWaterTimer -= seconds;
        if (mWaterTimer <= 0)
        {
            PlayOneShot(mIndoor ? "Ambient/Indoor/water/00" : "Ambient/Outdoor/water/00", bound);
            mWaterTimer = static_cast<float>(2 + ClassicRand() % 3);
        }
    }
}

} // namespace Tesk
