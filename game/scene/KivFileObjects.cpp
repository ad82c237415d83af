/*
 * Finds, measures, shows, hides and reorders the objects of a scene. The objects live in mObjects
 * behind owning pointers, and an object's position in that vector is the index the methods take.
 * Searches by name skip the layer prefix and ignore case, while searches by name id compare the id
 * alone. Reordering moves the owning pointers, so a SceneObject pointer stays good, but an index
 * taken earlier may then lead to another object.
 */
#include "KivFile.h"

#include "Image.h"
#include "SceneNameRules.h"
#include "SceneText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tesk
{

const char* KivFile::GetName(int nameId) const
{
    if (nameId < 0 || nameId >= mNameCount)
        return "";
    return mNames[nameId].c_str();
}

const char* KivFile::GetObjectName(unsigned index) const
{
    if (index >= mObjects.size())
        return "";
    return GetObjectName(mObjects[index].get());
}

const char* KivFile::GetObjectName(const SceneObject* object) const
{
    const char* raw = GetName(object->mNameId);
    // The result points into the stored name, past its layer prefix, so it lasts only as long as
    // that string is unchanged.
    return raw + LayerPrefixLength(raw);
}

int KivFile::FindObjectIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    // With duplicate names the lowest index wins, so reordering the objects can change which one
    // is found.
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (SceneText::EqualsNoCase(GetObjectName(mObjects[i].get()), name))
            return static_cast<int>(i);
    return -1;
}

SceneObject* KivFile::FindObject(const char* name) const
{
    int index = FindObjectIndex(name);
    return index < 0 ? nullptr : mObjects[index].get();
}

SceneObject* KivFile::FindObjectByNameId(std::int16_t nameId) const
{
    for (const auto& object : mObjects)
        if (object->mNameId == nameId)
            return object.get();
    return nullptr;
}

// Walks objects that share a name id: start with FindObjectByNameId, then pass each result back
// in. A pointer that is not in the scene ends the walk with null.
SceneObject* KivFile::FindNextObjectByNameId(const SceneObject* after, std::int16_t nameId) const
{
    int start = IndexOf(after);
    if (start < 0)
        return nullptr;
    for (std::size_t i = static_cast<std::size_t>(start) + 1; i < mObjects.size(); ++i)
        if (mObjects[i]->mNameId == nameId)
            return mObjects[i].get();
    return nullptr;
}

SceneObject* KivFile::FindObjectByKind(int kind) const
{
    for (const auto& object : mObjects)
        if (object->mKind == kind)
            return object.get();
    return nullptr;
}

int KivFile::HideObjectsByPrefix(const char* prefix, bool fade)
{
    for (const auto& object : mObjects)
        if (prefix != nullptr && SceneText::StartsWithNoCase(GetObjectName(object.get()), prefix))
            object->Hide(fade);
    // This is the number of objects in the scene, not the number hidden.
    return static_cast<int>(mObjects.size());
}

void KivFile::ShowObjectsByPrefix(const char* prefix, bool fade)
{
    for (const auto& object : mObjects)
    {
        // Without a prefix every object gets its transform restored and fade is not used; Show is
        // called only for a matching prefix.
        if (prefix == nullptr)
            object->RestoreTransform();
        else if (SceneText::StartsWithNoCase(GetObjectName(object.get()), prefix))
            object->Show(fade);
    }
}

int KivFile::ObjectWidthOrHeight(unsigned index, bool width) const
{
    if (mFrameRectCount <= 0 || index >= mObjects.size())
        return 0;
    const SceneObject& object = *mObjects[index];
    // An object's own picture reports its plain size; only a sheet frame is scaled, so a frame 50
    // wide at scale 150 gives 75.
    if (object.mImage != nullptr)
        return width ? object.mImage->GetWidth() : object.mImage->GetHeight();
    int size = width ? GetFrameWidth(object.mFrame) : GetFrameHeight(object.mFrame);
    // A scale set by a script can take the size beyond an int: it saturates.
    constexpr float kLimit = 2.0e9f;
    float scaled = static_cast<float>(size) * object.mScale / 100;
    // The negated test also catches a NaN, which would otherwise reach the cast to int.
    if (!(scaled > -kLimit))
        return static_cast<int>(-kLimit);
    return static_cast<int>(std::min(scaled, kLimit));
}

int KivFile::GetObjectWidth(unsigned index) const
{
    return ObjectWidthOrHeight(index, true);
}

int KivFile::GetObjectHeight(unsigned index) const
{
    return ObjectWidthOrHeight(index, false);
}

bool KivFile::IsObjectAtHome(unsigned index) const
{
    return index < mObjects.size() && mObjects[index]->IsAtHome();
}

void KivFile::SetObjectFrame(unsigned index, int k)
{
    if (index >= mObjects.size())
        return;
    SceneObject& object = *mObjects[index];
    // k is a position in the sequence of the object's name, not a frame number.
    object.mFrame = GetSequenceFrame(object.mNameId, k);
    object.InvalidateQuad();
}

// The new object is not added to mObjects; the caller owns it. Without tables its frame is -1.
std::unique_ptr<SceneObject> KivFile::CreateObject(const KivFile* tables, std::uint8_t nameId, std::int16_t x,
                                                   std::int16_t y)
{
    auto object = std::make_unique<SceneObject>(this);
    object->mNameId = nameId;
    object->mX = x;
    object->mY = y;
    object->mHomeX = x;
    object->mHomeY = y;
    object->SaveTransform();
    object->mFrame = tables != nullptr ? tables->GetSequenceFrame(nameId, 0) : -1;
    return object;
}

int KivFile::IndexOf(const SceneObject* object) const
{
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

int KivFile::BringObjectToFront(int index)
{
    if (index < 0 || index >= static_cast<int>(mObjects.size()))
        return -1;
    // The owner is moved out first, since erasing the slot would otherwise destroy the object.
    // With A, B, C, D and index 1 the order becomes A, C, D, B and the result is 3.
    std::unique_ptr<SceneObject> object = std::move(mObjects[index]);
    mObjects.erase(mObjects.begin() + index);
    mObjects.push_back(std::move(object));
    return static_cast<int>(mObjects.size()) - 1;
}

int KivFile::BringObjectToFrontByPointer(const SceneObject* object)
{
    return BringObjectToFront(IndexOf(object));
}

int KivFile::SendObjectToBack(int index)
{
    if (index < 0 || index >= static_cast<int>(mObjects.size()))
        return -1;
    std::unique_ptr<SceneObject> object = std::move(mObjects[index]);
    mObjects.erase(mObjects.begin() + index);
    mObjects.insert(mObjects.begin(), std::move(object));
    return 0;
}

void KivFile::SendObjectToBackAndReset(int index)
{
    if (SendObjectToBack(index) < 0)
        return;
    // After a successful move the object sits at index 0, whatever index was passed in. Its scale
    // and frame are kept.
    SceneObject& object = *mObjects[0];
    object.mX = object.mHomeX;
    object.mY = object.mHomeY;
    object.mRotation = 0;
    object.InvalidateQuad();
}

} // namespace Tesk
