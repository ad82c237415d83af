/*
 * Translates script words to their numeric kinds and back through one table, where a word's
 * position is its kind. Kind 0 stands for a word that is no keyword. The condition test works on
 * the kind alone.
 */
#include "ScriptKeyword.h"

#include "SceneText.h"

namespace Tesk
{

namespace
{

// The order must match the ScriptKeyword values: a name moved or inserted here without the same
// change there gives each later word the wrong kind.
constexpr const char* kNames[kScriptKeywordCount + 1] = {
    "",           "APPLY",      "HIDE",       "SHOW",         "INVISIBLE",   "CLICK",
    "USE",        "IFVISIBLE",  "ELSE",       "IFHAVE",       "IFNOTHAVE",   "IFHIDDEN",
    "IFUSED",     "IFCOUNT",    "IFSET",      "IFCLEAR",      "GROUP",       "SET",
    "CLEAR",      "FREEZE",     "DIALOG",     "TALK",         "TIP",         "ACH",
    "ADD",        "REMOVE",     "DISABLE",    "ENABLE",       "FORCECENTER", "HOSCENE",
    "DARKNESS",   "BLINK",      "STARS",      "ACTION",       "IFDISABLED",  "IFENABLED",
    "QUAKE",      "TRANSITION", "ZPARAM",     "PARALLAX",     "PLAY",        "PAUSE",
    "LOOP",       "ONEWAY",     "REVERSE",    "NOSMOOTH",     "LASTFRAME",   "CYCLE",
    "NOLOOP",     "STOP",       "DELAY",      "NAV",          "SFX",         "SFXSTOP",
    "GUI",        "FADE",       "ALPHASPEED", "DELETEACTION", "CURSOR",      "CURSORANG",
    "INDOOR",     "OUTDOOR",    "WATER",      "PARENT",       "TOP",         "CLUE",
    "CLUEREMOVE", "IFCLUE",     "IFSCENE",    "IFNOTCLUE",    "IFSURVEY",    "CLUEREF",
    "INTRO",      "OVERLAY",    "HINT",       "INTROSTOP",    "INTROSPEED",  "INTROMUSIC",
    "QUIT",       "SHUTDOWN",   "PUZZLE",     "STORY",        "FLASHLIGHT",  "UV_LAMP",
    "RAIN",       "RAINTYPE",   "HELP",       "LOCK",         "BREAK",
};

} // namespace

int ParseScriptKeyword(const char* word)
{
    if (word == nullptr)
        return 0;
    // The search starts at 1 because slot 0 is the empty name. "HIDE" matches at index 2 and
    // returns 2.
    for (int kind = 1; kind <= kScriptKeywordCount; ++kind)
        if (SceneText::EqualsNoCase(word, kNames[kind]))
            return kind;
    return 0;
}

const char* ScriptKeywordName(int kind)
{
    // A kind out of range gives an empty string, never null, so the result can go straight into
    // text.
    return kind > 0 && kind <= kScriptKeywordCount ? kNames[kind] : "";
}

bool IsScriptCondition(int kind)
{
    // ELSE is not a condition and gives false. A new IF word needs a case here as well as its
    // place in the table.
    switch (kind)
    {
    case IFVISIBLE:
    case IFHAVE:
    case IFNOTHAVE:
    case IFHIDDEN:
    case IFUSED:
    case IFCOUNT:
    case IFSET:
    case IFCLEAR:
    case IFDISABLED:
    case IFENABLED:
    case IFCLUE:
    case IFSCENE:
    case IFNOTCLUE:
    case IFSURVEY:
        return true;
    default:
        return false;
    }
}

} // namespace Tesk
