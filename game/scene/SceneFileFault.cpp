#include "SceneFileFault.h"

#include "ImageLib.h"
#include "KivFile.h"
#include "SceneFileNames.h"
#include "SceneObject.h"

namespace Tesk
{

namespace
{

bool HasSheet(const KivFile& scene)
{
    return scene.mSheet != nullptr || (scene.mImagesPending && ImageLib::IsImageFileWhole(scene.ScenePath()));
}

// Without a sheet an object draws a picture of its own (KivFile::OwnPicture).
bool HasPictureOfItsOwn(const KivFile& scene, SceneObject& object)
{
    if (!scene.mImagesPending)
        return scene.OwnPicture(object) != nullptr;
    const char* name = scene.GetName(object.mNameId);
    return IsPlainSceneFileName(name) && ImageLib::IsImageFileWhole("Data/" + scene.mName + "/" + name);
}

} // namespace

std::string SceneFileFault(const KivFile& scene)
{
    if (!scene.mLoaded)
        return "Failed to load scene: " + scene.ScenePath() + ".scr";
    // A cut object file keeps the objects before the cut: a screen with some of its ways on.
    if (!scene.mObjectsWhole || static_cast<int>(scene.mObjects.size()) != scene.mDatObjectCount)
        return "Failed to load scene: " + scene.ScenePath() + ".dat";
    if (scene.mFrameRectCount > 0 && !HasSheet(scene))
        for (const auto& object : scene.mObjects)
            if (object->mFrame >= 0 && !HasPictureOfItsOwn(scene, *object))
                return "Failed to load image: " + scene.ScenePath();
    return {};
}

} // namespace Tesk
