// The title cards the game shows as it starts, before the main menu: each picture's name (in
// Data/images/, beside its 1280 twin) and the line under the game's name. They speak of the
// story's start, never of its end.
#pragma once

struct StartCard
{
    const char* picture;
    const char* line;
};

inline constexpr StartCard kStartCards[] = {
    {"splash", "A night at the manor"},
    {"splash_final", "The lady has not come home"},
};

// The last card, shown at dusk as the story begins.
inline constexpr const char* kFinalStartCard = "splash_final";
