/*
 * Hands arbitrary bytes and their length to the intro settings parser, ignoring the outcome.
 */
#include "IntroSettings.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tesk::IntroSettings settings;
    Tesk::ParseIntroSettings(reinterpret_cast<const char*>(data), size, settings);
    return 0;
}
