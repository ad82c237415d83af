/*
 * Both writers build the key, remove it and only then set it; the reverse order would delete the
 * value just written.
 */
#include "PuzzleSaveKeys.h"

#include "ProfileStore.h"

void WriteSavedString(Tesk::ProfileStore& store, const char* prefix, int i, const char* value)
{
    const char* key = store.MakeKey(prefix, i);
    store.Remove(key);
    store.SetString(key, value);
}

void WriteSavedInt(Tesk::ProfileStore& store, const char* prefix, int i, int value)
{
    const char* key = store.MakeKey(prefix, i);
    store.Remove(key);
    store.SetInt(key, value);
}
