#pragma once
// The images, sounds and fonts that resource manifests declare, by id and by group. A manifest only
// declares them; they load a group at a time (all at once or one per call, for a loading thread)
// or when a loading lookup first asks for one.

#include "AnimationInfo.h"
#include "ResourceIdTable.h"
#include "ResourceText.h"
#include "SharedImage.h"
#include "TextHelpers.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tesk
{

class Font;
class Image;
class MemoryImage;
class TeskAppBase;
class XMLParser;
struct XMLToken;

// Thrown by the throwing lookups; catchers read mText.
struct ResourceManagerException : public std::exception
{
    std::string mText;

    explicit ResourceManagerException(const std::string& text) : mText(text) {}
};

class ResourceManager
{
public:
    enum ResType
    {
        ResType_Image = 0,
        ResType_Sound = 1,
        ResType_Font = 2
    };

    // Records live in the manager's arena and are destroyed in place; their members are ordered
    // so that the small ones share the padding at the end of the base.
    struct BaseRes
    {
        // Texts in the manager's arena.
        ResourceText mId;
        ResourceText mResGroup;
        ResourceText mPath;
        ResourceAttributes mXMLAttributes;
        int mType = ResType_Image;
        bool mFromProgram = false;

        BaseRes() = default;
        BaseRes(const BaseRes&) = delete;
        BaseRes& operator=(const BaseRes&) = delete;
        virtual ~BaseRes() = default;
        // Frees the loaded data; the record is then "not loaded" again.
        virtual void DeleteResource() {}
    };

    struct ImageRes : public BaseRes
    {
        // What few images set, kept out of the record until one does.
        struct Extra
        {
            ResourceText mAlphaImage;
            ResourceText mAlphaGridImage;
            ResourceText mVariant;
            int mRows = 1;
            int mCols = 1;
            std::uint32_t mAlphaColor = 0xFFFFFF;
            AnimationInfo mAnimInfo;
        };

        bool mPalletize : 1 = false;
        bool mA4R4G4B4 : 1 = false;
        bool mA8R8G8B8 : 1 = false;
        bool mDDSurface : 1 = false;
        bool mNoBits : 1 = false;
        bool mMinSubdivide : 1 = false;
        SharedImageRef mImage;
        std::unique_ptr<Extra> mExtra;

        ImageRes() { mType = ResType_Image; }
        void DeleteResource() override;
        // The record's block, or one with the defaults.
        const Extra& GetExtra() const;
    };

    struct SoundRes : public BaseRes
    {
        int mSoundId = -1;
        int mPanning = 0;
        double mVolume = -1.0;

        SoundRes() { mType = ResType_Sound; }
        void DeleteResource() override;
    };

    struct FontRes : public BaseRes
    {
        Font* mFont = nullptr;
        Image* mImage = nullptr;
        ResourceText mImagePath;
        ResourceText mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;

        FontRes() { mType = ResType_Font; }
        ~FontRes() override;
        void DeleteResource() override;
    };

    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const { return StringLessNoCase(a, b); }
    };

    // One map type serves the three id maps; each record's mType tells its kind.
    using ResMap = ResourceIdTable<BaseRes>;
    using ResList = std::vector<BaseRes*>;
    using ResGroupMap = std::map<std::string, ResList, NoCaseLess>;
    using AttributeMap = ResourceAttributes;

    explicit ResourceManager(TeskAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    virtual bool ParseCommonResource(XMLToken* token, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLToken* token);
    virtual bool ParseImageResource(XMLToken* token);
    virtual bool ParseFontResource(XMLToken* token);
    virtual bool ParseSetDefaults(XMLToken* token);
    virtual bool ParseResources();
    virtual void DeleteResources(const std::string& group);
    virtual void DeleteMap(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual ~ResourceManager();
    virtual bool LoadNextResource();
    virtual void ResourceLoaded(BaseRes* res);
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadResources(const std::string& group);
    virtual SharedImageRef GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);

    bool ParseResourcesFile(const std::string& path);
    bool ReparseResourcesFile(const std::string& path);
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    bool IsGroupLoaded(const std::string& group) const;

    int CountGroupResources(const std::string& group) const;
    int GetNumImages(const std::string& group) const;
    int GetNumSounds(const std::string& group) const;
    int GetNumFonts(const std::string& group) const;

    SharedImageRef GetImage(const std::string& id);
    SharedImageRef GetImageNoLoad(const std::string& id) const;
    Font* GetFont(const std::string& id);
    Font* GetFontNoLoad(const std::string& id) const;
    int GetSound(const std::string& id) const;
    const AttributeMap& GetImageAttributes(const std::string& id) const;

    bool ReplaceImage(const std::string& id, MemoryImage* image);
    bool DeleteImage(const std::string& id);
    bool ReplaceSound(const std::string& id, int soundId);
    bool ReplaceFont(const std::string& id, Font* font);
    bool DeleteFont(const std::string& id);

    void SetAllowMissingProgramResources(bool allow) { mAllowMissingProgramResources = allow; }
    void DeleteGroupImageCaches(const std::string& group);
    void DumpCurResGroup(std::string& out) const;
    // Bytes the declared manifests hold: records, texts, id maps, group lists and name indexes.
    std::size_t GetManifestBytes() const;
    // Records the first error since the last reset; always false.
    bool Fail(const std::string& text);

    std::set<std::string, NoCaseLess> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLParser* mXMLParser = nullptr;
    std::string mError;
    bool mHasFailed = false;
    TeskAppBase* mApp;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramResources = false;
    bool mAllowAlreadyDefinedResources = false;
    bool mHadAlreadyDefinedError = false;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    // The position in that list, an index so that the list may grow while it is kept.
    std::size_t mCurResGroupItr = 0;
    // The records, their text and attribute tables.
    ResourceTextArena mArena;

private:
    void DoParseResources();
    // The record's kind-specific attributes; false (with the error recorded) for a bad value.
    bool ReadImageAttributes(ImageRes* res, const XMLToken& token);
    bool ReadFontAttributes(FontRes* res, const XMLToken& token);
    // Keeps the block only when something in it differs from the defaults.
    static void StoreExtra(ImageRes* res, ImageRes::Extra&& extra);
    // Slot 0 for a new record; on a permitted redefinition the record already registered, else null.
    BaseRes* RegisterRecord(XMLToken* token, BaseRes* res, ResMap& map);
    bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
    bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);
    void ApplyImageOptions(ImageRes* res, MemoryImage* image);
    int CountInGroup(const ResMap& map, const std::string& group) const;
    template <typename Record> Record* NewRecord()
    {
        return new (mArena.Allocate(sizeof(Record), alignof(Record))) Record;
    }
    static void DestroyRecord(BaseRes* res) { res->~BaseRes(); }
    BaseRes* Find(const ResMap& map, const std::string& id) const;
    // The resource is missing; throws unless a program resource may still be missing.
    void MissingResource(BaseRes* res, const char* format, const std::string& id);
};

} // namespace Tesk
