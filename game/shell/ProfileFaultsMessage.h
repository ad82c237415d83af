#pragma once

#include "ProfileFiles.h"

#include <string>
#include <vector>

namespace Tesk
{

class BigMessage;
class GameApp;

// The message on the profile files a scan could not take: one sentence per fate, its text, then
// the first files it befell, each with its reason, and how many more. Measured against `box`:
// names too wide are cut short with "...", and fewer are named, until the text fits the box.
std::string DescribeProfileFaults(GameApp& app, const std::vector<ProfileFileFault>& faults, BigMessage& box);

} // namespace Tesk
