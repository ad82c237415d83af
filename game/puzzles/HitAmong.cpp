/*
 * Turns a screen point into a position in the caller's own object list.
 */
#include "HitAmong.h"

#include "KivFile.h"
#include "PuzzleFrame.h"

#include <algorithm>

int HitAmong(const PuzzleFrame& frame, int x, int y, std::span<Tesk::SceneObject* const> objects)
{
    int index = frame.HitTest(x, y);
    if (index < 0)
        return -1;
    // Only the topmost hit is compared, so an unlisted object lying over a listed one gives -1.
    const Tesk::SceneObject* hit = frame.Scene()->mObjects[static_cast<std::size_t>(index)].get();
    auto found = std::find(objects.begin(), objects.end(), hit);
    return found != objects.end() ? static_cast<int>(found - objects.begin()) : -1;
}
