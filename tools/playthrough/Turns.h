#pragma once
// The play-through's script runs on a thread of its own and takes turns with the game: only one
// of them runs at a time, so the script reads the game's state between two steps of its loop and
// the run stays as deterministic as a single thread. The game hands over once the condition the
// script waits for holds, from whatever loop it is in (modal dialogs included).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace PlayThrough
{

// Thrown in the script's thread when the game has ended before the script did.
struct GameEnded
{
};

class Turns
{
public:
    // Starts the script; it first runs on the game's first GameStep.
    explicit Turns(std::function<void()> script);
    ~Turns();
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    // Game thread, after every step: the script's turn when its condition holds.
    void GameStep();
    // Game thread, once the game has ended: a script still waiting gets GameEnded.
    void GameEnd();

    // Script thread: lets the game run until `ready` holds (checked on the game's thread).
    void WaitUntil(std::function<bool()> ready);
    bool ScriptFinished();

private:
    void ScriptBody(const std::function<void()>& script);

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mScriptTurn = false;
    bool mFinished = false;
    bool mGameEnded = false;
    std::function<bool()> mReady;
    std::thread mThread;
};

} // namespace PlayThrough
