#pragma once

#include <cstdint>
#include <vector>

namespace Tesk
{

class KivFile;
class ScreenRecord;

// The loaded pictures of visited screens stay under this many pixels.
constexpr std::int64_t kPictureBudget = 25000000;

// Width x height of the scene's loaded background, sheet and own object pictures.
std::int64_t CountScenePixels(const KivFile& scene);
// The screen to evict among candidates scored age x loaded pixels: the one the exchange
// ordering puts first (the highest score; ties go by the exchanges). -1 without candidates.
int PickEvictedScreen(const std::vector<ScreenRecord>& screens);
// Deletes the scene's pictures (nested scenes' included); it loads them again when drawn.
void ReleaseScenePictures(KivFile& scene);
// Evicts screens until the loaded pictures fit the budget or no candidate is left.
void KeepPictureBudget(std::vector<ScreenRecord>& screens);

} // namespace Tesk
