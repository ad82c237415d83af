#pragma once

namespace Tesk
{
class ProfileStore;
}

// A saved puzzle's numbered keys ("<prefix>_<i>"). The store keeps no empty text and no 0, so a
// value that became empty or 0 since the last save removes the key rather than leaving the old
// value to be read back.
void WriteSavedString(Tesk::ProfileStore& store, const char* prefix, int i, const char* value);
void WriteSavedInt(Tesk::ProfileStore& store, const char* prefix, int i, int value);
