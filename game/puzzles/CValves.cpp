/*
 * Models pipes whose pressure is flipped in pairs by valves, and lets the gauges follow slowly. A
 * click changes the state at once through TurnValve; Animate, run by Update and by OnEnter, moves
 * needles and wheels towards that state and fires "SOLVED" when no pipe has pressure and the
 * second needles are back. Clicks need the first wheel to be shown, but the animation does not.
 */
#include "CValves.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>
#include <string>

namespace
{

// The two pipes each valve switches.
constexpr int kFirstPipe[CValves::kCount] = {3, 0, 5, 2, 1, 3, 0};
// Read with the table above by valve, counting from 0: valve 0 switches pipes 3 and 4. The pairs
// join all seven pipes in one ring (3, 4, 0, 5, 1, 2, 6 and back to 3).
constexpr int kSecondPipe[CValves::kCount] = {4, 4, 1, 6, 2, 6, 5};
// A turn changes the number of pipes under pressure by two or not at all, so this table must hold
// an even number of true values. Here pipes 0, 2, 3 and 6 start under pressure, and turning valves
// 0, 1 and 3 clears them.
constexpr bool kStartPressure[CValves::kCount] = {true, false, true, true, false, false, true};

// A valve's hit area: a lower-case "v" and the valve's digit. Other "v" names are no valves.
int ValveOf(const char* name)
{
    // An empty name fails on its first character, before the second is read. "v3" gives valve 2.
    if (name[0] != 'v' || name[1] < '1' || name[1] > '7')
        return -1;
    return name[1] - '1';
}

} // namespace

CValves::CValves(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CValves", scene, host)
{
    for (int i = 0; i < kCount; ++i)
    {
        std::string number = std::to_string(i + 1);
        mWheels[static_cast<std::size_t>(i)] = mFrame.Require(("VALVE_" + number).c_str());
        Pipe& pipe = mPipes[static_cast<std::size_t>(i)];
        pipe.lamp = mFrame.Require(("I_" + number).c_str());
        pipe.needle = mFrame.Require(("PG_" + number).c_str());
        pipe.secondNeedle = mFrame.Require(("PG_" + number + "_S").c_str());
        pipe.underPressure = kStartPressure[i];
        mOpen[static_cast<std::size_t>(i)] = true;
    }
    if (mFrame.IsInert())
        return;
    mScene->mCloudSpeed = 145;
    for (const auto& object : mScene->mObjects)
    {
        const char* name = mScene->GetObjectName(object.get());
        // Takes in the hit areas "v1" to "v7" but leaves names that begin with "va" as they are.
        if (name[0] == 'v' && name[1] != 'a')
            object->mInvisible = 1;
    }
}

std::array<int, 2> CValves::PipesOf(int valve)
{
    return {kFirstPipe[valve], kSecondPipe[valve]};
}

bool CValves::IsActive() const
{
    return !mFrame.IsInert() && mWheels[0]->mHidden == 0;
}

void CValves::TurnValve(int valve)
{
    mOpen[static_cast<std::size_t>(valve)] = !mOpen[static_cast<std::size_t>(valve)];
    for (int p : {kFirstPipe[valve], kSecondPipe[valve]})
    {
        Pipe& pipe = mPipes[static_cast<std::size_t>(p)];
        pipe.underPressure = !pipe.underPressure;
        pipe.lamp->mHidden = pipe.underPressure ? 0 : 1;
    }
}

void CValves::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CValves::MouseDown(int x, int y, int)
{
    if (!IsActive() || mSolved)
        return;
    int valve = ValveOf(mFrame.NameAt(x, y));
    if (valve < 0)
        return;
    TurnValve(valve);
    mFrame.PlaySound("VALVE");
}

void CValves::Update(float elapsed)
{
    mFrame.BeginUpdate();
    Animate(elapsed);
}

void CValves::Animate(float elapsed)
{
    if (mFrame.IsInert())
        return;
    mClock += elapsed * 0.01f;
    // The lamps blink between half and full three times a second; full is 255, as 256 would wrap
    // to nothing where alphas are bytes.
    float lampAlpha = (static_cast<int>(mClock * 3.0f) & 1) != 0 ? 255.0f : 128.0f;
    bool allSettled = true;
    for (Pipe& pipe : mPipes)
    {
        pipe.lamp->mAlpha = lampAlpha;
        if (pipe.underPressure)
        {
            allSettled = false;
            for (Tesk::SceneObject* needle : {pipe.needle, pipe.secondNeedle})
            {
                // The needle falls one degree per unit of elapsed to -180 or just past it, then
                // gets a new random angle from -180 to -189 each frame, which makes it tremble.
                if (needle->mRotation > -180.0f)
                    needle->mRotation -= elapsed;
                else
                    needle->mRotation = -static_cast<float>(180 + Tesk::ClassicRand() % 10);
                needle->InvalidateQuad();
            }
            continue;
        }
        pipe.secondNeedle->mRotation += elapsed;
        // Only the second needle decides whether a pipe has settled, and it must pass 0 to count;
        // the first is merely held at 0.
        if (pipe.secondNeedle->mRotation > 0.0f)
            pipe.secondNeedle->mRotation = 0.0f;
        else
            allSettled = false;
        pipe.needle->mRotation = std::min(pipe.needle->mRotation + elapsed, 0.0f);
        pipe.needle->InvalidateQuad();
        pipe.secondNeedle->InvalidateQuad();
        // Also hides the lamps of pipes that start without pressure and have not been through
        // TurnValve.
        pipe.lamp->mHidden = 1;
    }
    for (int k = 0; k < kCount; ++k)
    {
        Tesk::SceneObject* wheel = mWheels[static_cast<std::size_t>(k)];
        // An open wheel winds back to 0 and a closed one on to 360, a full turn in 36 units of
        // elapsed.
        if (mOpen[static_cast<std::size_t>(k)])
            wheel->mRotation = std::max(wheel->mRotation - 10.0f * elapsed, 0.0f);
        else
            wheel->mRotation = std::min(wheel->mRotation + 10.0f * elapsed, 360.0f);
        wheel->InvalidateQuad();
    }
    if (!mSolved && allSettled)
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

// A pressed needle at 0 goes to -100, then -200, and trembles from the third call on.
void CValves::OnEnter()
{
    // Six seconds at once, so that needles and wheels have settled when the player arrives.
    for (int i = 0; i < 6; ++i)
        Animate(100.0f);
}

bool CValves::CanSkip()
{
    return !mSolved && IsActive();
}

bool CValves::Skip()
{
    // Animate now winds every wheel to 360, and mSolved keeps it from firing the report.
    mOpen.fill(false);
    mSolved = true;
    return false;
}

std::string CValves::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("VALVES_INSTRUCTIONS") : std::string();
}
