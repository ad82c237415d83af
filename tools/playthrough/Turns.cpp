/*
 * Passes one turn between two threads, with mScriptTurn, guarded by mMutex, saying whose it is.
 * GameStep gives the turn and blocks until WaitUntil or the script's end gives it back. GameEnd
 * gives it for good and returns once mFinished is set.
 */
#include "Turns.h"

namespace PlayThrough
{

Turns::Turns(std::function<void()> script)
{
    mThread = std::thread([this, script] { ScriptBody(script); });
}

Turns::~Turns()
{
    // This wakes a script that is still waiting; without it the join could block forever.
    GameEnd();
    mThread.join();
}

void Turns::ScriptBody(const std::function<void()>& script)
{
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mScriptTurn || mGameEnded; });
    }
    try
    {
        if (!mGameEnded)
            script();
    }
    catch (const GameEnded&)
    {
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mFinished = true;
    mScriptTurn = false;
    mChanged.notify_all();
}

void Turns::GameStep()
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mFinished || (mReady && !mReady()))
        return;
    mReady = nullptr;
    mScriptTurn = true;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return !mScriptTurn; });
}

void Turns::GameEnd()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mGameEnded = true;
    mScriptTurn = true;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mFinished; });
}

void Turns::WaitUntil(std::function<bool()> ready)
{
    std::unique_lock<std::mutex> lock(mMutex);
    // A script that waits again after the end must throw at once, as no later step would wake it.
    if (mGameEnded)
        throw GameEnded();
    mReady = std::move(ready);
    mScriptTurn = false;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mScriptTurn; });
    if (mGameEnded)
        throw GameEnded();
}

bool Turns::ScriptFinished()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFinished;
}

} // namespace PlayThrough
