#pragma once

namespace Tesk
{

// A step's number: the longest leading decimal number of text ('.' whatever the locale; 0 when
// it begins with none), or for "RND" followed by two digits a random value between them.
// Null reads 0.
float ParseScriptValue(const char* text);
// The plain forms of a step's number ('.' whatever the locale): the longest leading decimal
// number, and the longest leading integer; 0 when the text begins with none or is null.
float ParseScriptNumber(const char* text);
int ParseScriptInteger(const char* text);

} // namespace Tesk
