#pragma once

namespace Tesk
{

// A song's volume and fade; both music back ends step their fades by the same rules.
struct MusicFade
{
    double mVolume = 0.0;
    double mVolumeStep = 0.0;
    double mVolumeCap = 1.0;
    bool mStopWhenFaded = false;

    enum class Step
    {
        Idle,     // no fade running
        Moved,    // the volume changed
        FadedOut, // the volume reached 0 on a fade that stops the song
    };

    // One update's step: the volume moves by mVolumeStep, and the fade ends at the cap or at 0.
    Step Advance()
    {
        if (mVolumeStep == 0.0)
            return Step::Idle;
        mVolume += mVolumeStep;
        if (mVolume > mVolumeCap)
        {
            mVolume = mVolumeCap;
            mVolumeStep = 0.0;
        }
        else if (mVolume < 0.0)
        {
            mVolume = 0.0;
            mVolumeStep = 0.0;
            if (mStopWhenFaded)
                return Step::FadedOut;
        }
        return Step::Moved;
    }
};

} // namespace Tesk
