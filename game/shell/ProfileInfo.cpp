/*
 * Copies a player's record to and from the keyed values of a ProfileStore. Save and Load must use
 * the same key and type for a field, or its value is lost on the way; a new object starts with
 * Reset's values.
 */
#include "ProfileInfo.h"

#include "ProfileStore.h"

namespace Tesk
{

ProfileInfo::ProfileInfo()
{
    Reset();
}

void ProfileInfo::Reset()
{
    for (int i = 0; i < 6; ++i)
    {
        mExtras[i] = true;
        mAchievements[i] = false;
    }
    MO = 0;
    mMOTotal = 22;
    fGlobalTime = 0;
    bDifficulty = false;
    bDifficultySelected = false;
    SGPage = 0;
}

bool ProfileInfo::Save(ProfileStore* store) const
{
    // The index is part of the key, so each of the six flags has its own entry. mMOTotal, mName
    // and mPath are not written here.
    for (int i = 0; i < 6; ++i)
        store->SetBool(store->MakeKey("EXTRA", i), mExtras[i]);
    for (int i = 0; i < 6; ++i)
        store->SetBool(store->MakeKey("ACH", i), mAchievements[i]);
    store->SetInt("MO", MO);
    store->SetInt("SGPage", SGPage);
    store->SetBool("bDifficulty", bDifficulty);
    store->SetBool("bDifficultySelected", bDifficultySelected);
    store->SetFloat("fGlobalTime", fGlobalTime);
    return true;
}

// Overwrites the fresh values: extras start as true, but a store without their keys turns them
// false.
bool ProfileInfo::Load(ProfileStore* store)
{
    for (int i = 0; i < 6; ++i)
        mExtras[i] = store->GetBool(store->MakeKey("EXTRA", i));
    for (int i = 0; i < 6; ++i)
        mAchievements[i] = store->GetBool(store->MakeKey("ACH", i));
    MO = store->GetInt("MO");
    SGPage = store->GetInt("SGPage");
    bDifficulty = store->GetBool("bDifficulty");
    bDifficultySelected = store->GetBool("bDifficultySelected");
    fGlobalTime = store->GetFloat("fGlobalTime");
    return true;
}

} // namespace Tesk
