#pragma once

#include "KivFile.h"
#include "KivFileWriter.h"

#include <memory>

namespace AnimTest
{

// A scene without files or application, filled from the writer's bytes.
std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer);

// A scene of one name "obj" with frames 0..frameCount-1 (rectangles 10 wide, 20 high) and one
// object at (100, 50) showing it.
std::unique_ptr<Tesk::KivFile> OneObjectScene(int frameCount);

} // namespace AnimTest
