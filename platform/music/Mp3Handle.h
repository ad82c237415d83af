#pragma once
// A libmpg123 decoder handle that gives 16-bit signed samples, mono or stereo, at any rate the
// library decodes, and keeps quiet about damaged frames; null when the library cannot make one.

#include <mpg123.h>

namespace Platform
{

mpg123_handle* NewMp3Handle();

} // namespace Platform
