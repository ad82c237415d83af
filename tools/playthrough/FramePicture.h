#pragma once
// A presented frame of the headless window system written as an opaque PNG picture.

#include "HeadlessWindowSystem.h"

#include <string>

namespace PlayThrough
{

bool WriteFramePicture(const Platform::HeadlessWindowSystem::Frame& frame, const std::string& path);

} // namespace PlayThrough
