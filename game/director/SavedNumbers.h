#pragma once

#include "ProfileStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace Tesk
{

// A live value written as a saved integer: the whole part, a value beyond the int range kept at
// its bound (a doctored profile can load such values), NaN as 0.
inline int SavedInteger(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

// A count read from a profile: no list grows beyond the entries the store really holds.
inline int SavedCount(const ProfileStore& store, const char* key)
{
    const int entries = static_cast<int>(std::min<std::size_t>(store.GetEntries().size(), INT_MAX));
    return std::clamp(store.GetInt(key), 0, entries);
}

} // namespace Tesk
