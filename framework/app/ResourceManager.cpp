/*
 * Finds declared images, sounds and fonts by id, loads them on demand or group by group, and frees
 * their data while the records stay declared. StartLoadResources picks a group and resets the
 * error, then each LoadNextResource call loads at most one record; LoadResources runs both to the
 * end and marks the group as loaded. Errors meet in Fail, which keeps the first text until the
 * next start. The id maps and group lists only point at the records, whose memory belongs to the
 * arena.
 */
#include "ResourceManager.h"

#include "Font.h"
#include "MemoryImage.h"
#include "SoundManager.h"
#include "TeskAppBase.h"
#include "XMLParser.h"

namespace Tesk
{

void ResourceManager::ImageRes::DeleteResource()
{
    mImage.Release();
    // ReplaceImage sets this flag for an image handed in; clearing it keeps it from carrying over
    // to what the record holds next.
    mImage.mOwnsUnshared = false;
}

void ResourceManager::SoundRes::DeleteResource()
{
    if (mSoundId >= 0 && gTeskAppBase != nullptr && gTeskAppBase->mSoundManager != nullptr)
        gTeskAppBase->mSoundManager->ReleaseSound(mSoundId);
    // The id is forgotten even when there is no sound manager to release it, so the record counts
    // as not loaded either way.
    mSoundId = -1;
}

const ResourceManager::ImageRes::Extra& ResourceManager::ImageRes::GetExtra() const
{
    // One shared block serves the records without their own, so reading the options allocates
    // nothing for a record.
    static const Extra defaults;
    return mExtra != nullptr ? *mExtra : defaults;
}

ResourceManager::FontRes::~FontRes()
{
    // After the manager's destructor has freed the record, this second call finds null pointers
    // and deletes nothing.
    FontRes::DeleteResource();
}

void ResourceManager::FontRes::DeleteResource()
{
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

ResourceManager::ResourceManager(TeskAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager()
{
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
    {
        for (BaseRes* res : *map)
        {
            // SoundRes has no destructor that releases its sound, so this call must come before
            // the record is destroyed. Destruction is in place, without delete, because the arena
            // owns the memory.
            res->DeleteResource();
            DestroyRecord(res);
        }
        map->clear();
    }
    delete mXMLParser;
}

bool ResourceManager::Fail(const std::string& text)
{
    // A later error is dropped, so mError keeps the first cause.
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser != nullptr)
        mError += mXMLParser->GetPositionText();
    return false;
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const
{
    return mLoadedGroups.count(group) != 0;
}

int ResourceManager::CountInGroup(const ResMap& map, const std::string& group) const
{
    // An empty name counts the whole map, program resources included; a named group leaves them
    // out.
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const BaseRes* res : map)
        if (res->mResGroup == group && !res->mFromProgram)
            ++count;
    return count;
}

int ResourceManager::GetNumImages(const std::string& group) const
{
    return CountInGroup(mImageMap, group);
}

int ResourceManager::GetNumSounds(const std::string& group) const
{
    return CountInGroup(mSoundMap, group);
}

int ResourceManager::GetNumFonts(const std::string& group) const
{
    return CountInGroup(mFontMap, group);
}

int ResourceManager::CountGroupResources(const std::string& group) const
{
    return GetNumImages(group) + GetNumSounds(group) + GetNumFonts(group);
}

ResourceManager::BaseRes* ResourceManager::Find(const ResMap& map, const std::string& id) const
{
    return map.Find(id);
}

SharedImageRef ResourceManager::GetImage(const std::string& id)
{
    auto* res = static_cast<ImageRes*>(Find(mImageMap, id));
    if (res == nullptr)
        return SharedImageRef();
    if (res->mImage.GetDDImage() != nullptr)
        return res->mImage;
    // A program resource is not loaded here; the lookup gives an empty reference until an image is
    // supplied, for example through ReplaceImage.
    if (!res->mFromProgram && DoLoadImage(res))
        return res->mImage;
    return SharedImageRef();
}

SharedImageRef ResourceManager::GetImageNoLoad(const std::string& id) const
{
    auto* res = static_cast<ImageRes*>(Find(mImageMap, id));
    return res != nullptr ? res->mImage : SharedImageRef();
}

Font* ResourceManager::GetFont(const std::string& id)
{
    auto* res = static_cast<FontRes*>(Find(mFontMap, id));
    if (res == nullptr)
        return nullptr;
    if (res->mFont == nullptr && !res->mFromProgram)
        DoLoadFont(res);
    // The load's result is not checked: the caller gets whatever mFont holds afterwards, which may
    // be null.
    return res->mFont;
}

Font* ResourceManager::GetFontNoLoad(const std::string& id) const
{
    auto* res = static_cast<FontRes*>(Find(mFontMap, id));
    return res != nullptr ? res->mFont : nullptr;
}

int ResourceManager::GetSound(const std::string& id) const
{
    auto* res = static_cast<SoundRes*>(Find(mSoundMap, id));
    // Unlike GetImage and GetFont this does not load, so -1 stands for an unknown id as well as
    // for a declared sound that is not loaded.
    return res != nullptr ? res->mSoundId : -1;
}

const ResourceManager::AttributeMap& ResourceManager::GetImageAttributes(const std::string& id) const
{
    static const AttributeMap empty;
    BaseRes* res = Find(mImageMap, id);
    return res != nullptr ? res->mXMLAttributes : empty;
}

bool ResourceManager::ReplaceImage(const std::string& id, MemoryImage* image)
{
    auto* res = static_cast<ImageRes*>(Find(mImageMap, id));
    if (res == nullptr)
        return false;
    // The old image must go first: DeleteResource also clears the ownership flag, which is set
    // again below for the new image.
    res->DeleteResource();
    res->mImage = image;
    res->mImage.mOwnsUnshared = true;
    return true;
}

bool ResourceManager::DeleteImage(const std::string& id)
{
    // Only the image goes. The record stays declared, so a later GetImage loads it again unless it
    // is a program resource.
    return ReplaceImage(id, nullptr);
}

bool ResourceManager::ReplaceSound(const std::string& id, int soundId)
{
    auto* res = static_cast<SoundRes*>(Find(mSoundMap, id));
    if (res == nullptr)
        return false;
    res->DeleteResource();
    res->mSoundId = soundId;
    return true;
}

bool ResourceManager::ReplaceFont(const std::string& id, Font* font)
{
    auto* res = static_cast<FontRes*>(Find(mFontMap, id));
    if (res == nullptr)
        return false;
    // This also deletes the image kept beside the old font. The record owns the new font from here
    // on and deletes it the same way.
    res->DeleteResource();
    res->mFont = font;
    return true;
}

bool ResourceManager::DeleteFont(const std::string& id)
{
    return ReplaceFont(id, nullptr);
}

void ResourceManager::DeleteGroupImageCaches(const std::string& group)
{
    for (BaseRes* res : mImageMap)
    {
        if (!group.empty() && res->mResGroup != group)
            continue;
        if (MemoryImage* image = static_cast<ImageRes*>(res)->mImage.GetMemoryImage())
            image->DeleteAllCaches();
    }
}

void ResourceManager::StartLoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // An unknown name creates an empty list, so loading an undeclared group succeeds with nothing
    // to do. Map nodes do not move, so the pointer stays good while other groups are added.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupItr = 0;
}

// True means one resource was loaded and more may follow. False means either the end of the list
// or a failure, which only HadError tells apart.
bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || mCurResGroupList == nullptr)
        return false;
    while (mCurResGroupItr < mCurResGroupList->size())
    {
        // The position moves on before the load, so the next call starts after this record.
        // Records already loaded are passed over within one call: with a loaded image followed by
        // an unloaded sound, the first call loads the sound.
        BaseRes* res = (*mCurResGroupList)[mCurResGroupItr++];
        if (res->mFromProgram)
            continue;
        switch (res->mType)
        {
        case ResType_Image: {
            auto* image = static_cast<ImageRes*>(res);
            if (image->mImage.GetDDImage() == nullptr)
                return DoLoadImage(image);
            break;
        }
        case ResType_Sound: {
            auto* sound = static_cast<SoundRes*>(res);
            if (sound->mSoundId == -1)
                return DoLoadSound(sound);
            break;
        }
        default: {
            auto* font = static_cast<FontRes*>(res);
            if (font->mFont == nullptr)
                return DoLoadFont(font);
            break;
        }
        }
    }
    return false;
}

// Does nothing here; a derived manager can override it.
void ResourceManager::ResourceLoaded(BaseRes*) {}

bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    while (LoadNextResource())
    {
    }
    // A failed group is not marked, but what it loaded before the error stays, and a later call
    // skips those records.
    if (HadError())
        return false;
    mLoadedGroups.insert(group);
    return true;
}

void ResourceManager::DeleteMap(ResMap& map, const std::string& group)
{
    // Frees the data only; the records remain in the map, so pointers to them in the group lists
    // stay valid.
    for (BaseRes* res : map)
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteMap(mImageMap, group);
    DeleteMap(mSoundMap, group);
    DeleteMap(mFontMap, group);
    // An empty name frees every group, so none of them stays marked as loaded.
    if (group.empty())
        mLoadedGroups.clear();
    else
        mLoadedGroups.erase(group);
}

void ResourceManager::MissingResource(BaseRes* res, const char* format, const std::string& id)
{
    // A null res means the id was never declared, and that throws whatever the setting. Only a
    // declared program resource may pass, and the caller then returns its empty value.
    if (res != nullptr && mAllowMissingProgramResources && res->mFromProgram)
        return;
    Fail(FormatString(format, id.c_str()));
    // The text names this lookup's resource even when an earlier error is still recorded; that
    // earlier error stays the one GetErrorText reports.
    throw ResourceManagerException(FormatString(format, id.c_str()));
}

SharedImageRef ResourceManager::GetImageThrow(const std::string& id)
{
    auto* res = static_cast<ImageRes*>(Find(mImageMap, id));
    // The throwing lookups do not load: a declared image that is not in memory counts as missing
    // too.
    if (res != nullptr && res->mImage.GetMemoryImage() != nullptr)
        return res->mImage;
    MissingResource(res, "Image resource not found: %s", id);
    return SharedImageRef();
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    auto* res = static_cast<SoundRes*>(Find(mSoundMap, id));
    if (res != nullptr && res->mSoundId != -1)
        return res->mSoundId;
    MissingResource(res, "Sound resource not found: %s", id);
    return -1;
}

Font* ResourceManager::GetFontThrow(const std::string& id)
{
    auto* res = static_cast<FontRes*>(Find(mFontMap, id));
    if (res != nullptr && res->mFont != nullptr)
        return res->mFont;
    MissingResource(res, "Font resource not found: %s", id);
    return nullptr;
}

void ResourceManager::DumpCurResGroup(std::string& out) const
{
    // Looked up with find, since indexing the map would add a missing group.
    const auto group = mResGroupMap.find(mCurResGroup);
    const ResList* list = group != mResGroupMap.end() ? &group->second : nullptr;
    out = FormatString("About to dump %d elements from current res group name %s\r\n",
                       list != nullptr ? static_cast<int>(list->size()) : 0, mCurResGroup.c_str());
    if (list != nullptr)
    {
        static const char* const kKinds[] = {"     res is an image\r\n", "     res is a sound\r\n",
                                             "     res is a font\r\n"};
        for (std::size_t i = 0; i < list->size(); ++i)
        {
            const BaseRes* res = (*list)[i];
            out += FormatString("%s: %s\r\n", res->mId.c_str(), res->mPath.c_str());
            // The type indexes kKinds, so that table must keep the order of ResType: image, sound,
            // font.
            out += res->mFromProgram ? "     res is from program\r\n" : kKinds[res->mType];
            // The index points past the last record taken, so an index of 1 puts the marker after
            // the first element, where i is 0.
            if (list == mCurResGroupList && i + 1 == mCurResGroupItr)
                out += "iterator has reached mCurResGroupItr\r\n";
        }
    }
    out += "Done dumping resources\r\n";
}

std::size_t ResourceManager::GetManifestBytes() const
{
    // A group's node: the name, the list and the tree links.
    constexpr std::size_t kGroupNodeBytes = 96;
    constexpr std::size_t kHeapHeaderBytes = 16;
    std::size_t bytes = mArena.GetBlockBytes() + mArena.GetIndexBytes() + mImageMap.GetBytes() +
                        mSoundMap.GetBytes() + mFontMap.GetBytes();
    // Capacities are counted instead of sizes, because reserved space is held as well.
    for (const auto& [group, list] : mResGroupMap)
        bytes += kGroupNodeBytes + group.capacity() + list.capacity() * sizeof(BaseRes*);
    for (const BaseRes* res : mImageMap)
    {
        // Only images with their own block add to the sum; for the rest GetExtra's shared defaults
        // cost nothing per record.
        if (const ImageRes::Extra* extra = static_cast<const ImageRes*>(res)->mExtra.get())
            bytes += sizeof(ImageRes::Extra) + kHeapHeaderBytes +
                     (extra->mAnimInfo.mFrameDelays.capacity() + extra->mAnimInfo.mFrameMap.capacity()) *
                         sizeof(int);
    }
    return bytes;
}

} // namespace Tesk
