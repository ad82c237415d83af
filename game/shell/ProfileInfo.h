#pragma once

#include <string>

namespace Tesk
{

class ProfileStore;

// The per-player record kept in a profile file beside the saved game.
class ProfileInfo
{
public:
    ProfileInfo();

    // Always true.
    bool Save(ProfileStore* store) const;
    // Always true; a missing key reads as false or 0. mMOTotal, mName and mPath are kept.
    bool Load(ProfileStore* store);
    // The fresh values; the two strings keep their text.
    void Reset();

    bool mExtras[6];
    bool mAchievements[6];
    int MO;
    int mMOTotal;
    std::string mName;
    std::string mPath;
    float fGlobalTime;
    bool bDifficulty;
    bool bDifficultySelected;
    int SGPage;
};

} // namespace Tesk
