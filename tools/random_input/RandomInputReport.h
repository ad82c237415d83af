#pragma once
// What random_input prints of a seed's run: one line summing it up, and a line for each way it
// failed.

#include "RandomInput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RandomInput
{

std::string Summary(std::uint32_t seed, const Run& run);
// None when the seed passed. fewestScreens counts the game's screens, the menu not among them.
std::vector<std::string> Failures(std::uint32_t seed, const Setup& setup, const Run& run, int fewestScreens);

} // namespace RandomInput
