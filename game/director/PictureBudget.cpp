/*
 * Keeps the memory taken by scene pictures within a fixed number of pixels. KeepPictureBudget adds
 * up the counts stored in the screen records, lets PickEvictedScreen choose a victim, releases its
 * pictures and repeats. It works from the stored mLoadedPixels, not from a fresh count of the
 * scenes.
 */
#include "PictureBudget.h"

#include "KivFile.h"
#include "ScreenRecord.h"

#include <utility>

namespace Tesk
{

namespace
{

std::int64_t PixelsOf(const Image* picture)
{
    // Widened before multiplying, so the product is computed in 64 bits and cannot overflow an
    // int.
    return picture != nullptr ? static_cast<std::int64_t>(picture->GetWidth()) * picture->GetHeight() : 0;
}

struct Candidate
{
    int screen;
    float score;
};

} // namespace

std::int64_t CountScenePixels(const KivFile& scene)
{
    std::int64_t pixels = PixelsOf(scene.mBackground.get()) + PixelsOf(scene.mSheet.get());
    for (const auto& object : scene.mObjects)
        pixels += PixelsOf(object->mImage.get());
    return pixels;
}

// Screens of age 0 or without loaded pixels are never candidates. Age 3 with 2,000,000 pixels
// scores 6,000,000 and goes before age 1 with 5,000,000.
int PickEvictedScreen(const std::vector<ScreenRecord>& screens)
{
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].mAge > 0 && screens[i].mLoadedPixels > 0)
            candidates.push_back({static_cast<int>(i), static_cast<float>(screens[i].mAge) *
                                                           static_cast<float>(screens[i].mLoadedPixels)});
    // The exchange ordering decides among equal scores, so it is kept as it is.
    for (std::size_t l = 0; l < candidates.size(); ++l)
        for (std::size_t m = 0; m < candidates.size(); ++m)
            if (m != l && candidates[l].score > candidates[m].score)
                std::swap(candidates[l], candidates[m]);
    return candidates.empty() ? -1 : candidates.front().screen;
}

void ReleaseScenePictures(KivFile& scene)
{
    scene.mBackground.reset();
    scene.mSheet.reset();
    for (auto& object : scene.mObjects)
    {
        if (object->mSubScene != nullptr)
        {
            object->mSubScene->mBackground.reset();
            object->mSubScene->mSheet.reset();
            // Marks the nested scene as well, since its own background and sheet have just been
            // dropped.
            object->mSubScene->mImagesPending = 1;
        }
        object->mImage.reset();
    }
    scene.mImagesPending = 1;
}

void KeepPictureBudget(std::vector<ScreenRecord>& screens)
{
    for (;;)
    {
        std::int64_t total = 0;
        for (const ScreenRecord& screen : screens)
            total += screen.mLoadedPixels;
        if (total <= kPictureBudget)
            return;
        int evicted = PickEvictedScreen(screens);
        if (evicted < 0)
            return;
        ScreenRecord& screen = screens[static_cast<std::size_t>(evicted)];
        if (screen.mScene != nullptr)
            ReleaseScenePictures(*screen.mScene);
        // Cleared even when the record has no scene: it lowers the next total and removes the
        // screen from the candidates, so the loop is sure to end.
        screen.mLoadedPixels = 0;
    }
}

} // namespace Tesk
