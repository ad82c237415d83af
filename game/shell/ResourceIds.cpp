/*
 * Ties each resource id to a manifest name and to a global pointer, and translates between the
 * three. The extract functions pass lists of ids to Fetch, which asks the manager for each name
 * and fills the matching global. Lookups from pointer to id use a map that is rebuilt lazily: code
 * here that changes a global sets a flag, and the next lookup clears it and refills the map. The
 * tables are indexed by id, so they must follow the order of the ResourceId enum.
 */
#include "ResourceIds.h"

#include "MemoryImage.h"
#include "ResourceManager.h"

#include <cstring>
#include <initializer_list>
#include <map>

namespace Tesk
{

Font* FONT_CORVANESMALL = nullptr;
Font* FONT_CORVANEDIARY = nullptr;
Font* FONT_CORVANEDIARYSMALL = nullptr;
Font* FONT_CORVANECREDITS = nullptr;
Font* FONT_CORVANEMEDIUM = nullptr;
Font* FONT_CORVANE = nullptr;
Image* IMAGE_SPLASH = nullptr;
Image* IMAGE_SPLASH1280 = nullptr;
Image* IMAGE_FIREWORKS = nullptr;
Image* IMAGE_LEAF = nullptr;
Image* IMAGE_FLAME = nullptr;
Image* IMAGE_ARROW = nullptr;

namespace
{
// Entry i must be the name of id i; a new id needs its entry at the same place here and in the
// pointer table of its kind.
const char* const kResourceNames[RESOURCE_ID_MAX] = {
    "FONT_CORVANESMALL",   "FONT_CORVANEDIARY",  "FONT_CORVANEDIARYSMALL",
    "FONT_CORVANECREDITS", "FONT_CORVANEMEDIUM", "FONT_CORVANE",
    "IMAGE_SPLASH",        "IMAGE_SPLASH1280",   "IMAGE_FIREWORKS",
    "IMAGE_LEAF",          "IMAGE_FLAME",        "IMAGE_ARROW"};
// Font ids come before IMAGE_SPLASH_ID, so a font's id is its index here and the first image id is
// also the number of fonts.
Font** const kFontGlobals[IMAGE_SPLASH_ID] = {&FONT_CORVANESMALL,      &FONT_CORVANEDIARY,
                                              &FONT_CORVANEDIARYSMALL, &FONT_CORVANECREDITS,
                                              &FONT_CORVANEMEDIUM,     &FONT_CORVANE};
// Image ids are shifted down by IMAGE_SPLASH_ID: IMAGE_LEAF_ID is 9, the first image is 6, and
// index 3 holds the address of IMAGE_LEAF.
Image** const kImageGlobals[RESOURCE_ID_MAX - IMAGE_SPLASH_ID] = {
    &IMAGE_SPLASH, &IMAGE_SPLASH1280, &IMAGE_FIREWORKS, &IMAGE_LEAF, &IMAGE_FLAME, &IMAGE_ARROW};

// Set by every extract; the pointer map is rebuilt from the globals on the next lookup.
bool gResourcesChanged = true;
std::map<const void*, int> gIdByResource;

// The id must be within the table; it is not checked here.
const void* GlobalValue(int id)
{
    if (id < IMAGE_SPLASH_ID)
        return *kFontGlobals[id];
    return *kImageGlobals[id - IMAGE_SPLASH_ID];
}

// Stores each id's resource in its global, fonts and images alike.
bool Fetch(ResourceManager* manager, std::initializer_list<int> ids)
{
    // Set before the first fetch, because a throw partway leaves the earlier globals already
    // changed and the map must still be rebuilt.
    gResourcesChanged = true;
    // Just the manager's own exception becomes false; any other passes through to the caller.
    try
    {
        for (int id : ids)
            if (id < IMAGE_SPLASH_ID)
                *kFontGlobals[id] = manager->GetFontThrow(kResourceNames[id]);
            else
                *kImageGlobals[id - IMAGE_SPLASH_ID] = manager->GetImageThrow(kResourceNames[id]);
    }
    catch (const ResourceManagerException&)
    {
        return false;
    }
    return true;
}

} // namespace

const char* GetStringIdById(int id)
{
    return id >= 0 && id < RESOURCE_ID_MAX ? kResourceNames[id] : "";
}

int GetIdByStringId(const char* name)
{
    // strcmp must not be given null, so null is answered as an unknown name.
    if (name == nullptr)
        return RESOURCE_ID_MAX;
    // Twelve names: a scan costs less than the map the lookup would otherwise keep.
    for (int id = 0; id < RESOURCE_ID_MAX; ++id)
        if (std::strcmp(kResourceNames[id], name) == 0)
            return id;
    return RESOURCE_ID_MAX;
}

bool ExtractInitResources(ResourceManager* manager)
{
    return Fetch(manager, {FONT_CORVANE_ID, FONT_CORVANECREDITS_ID, FONT_CORVANEDIARY_ID,
                           FONT_CORVANEDIARYSMALL_ID, FONT_CORVANEMEDIUM_ID, FONT_CORVANESMALL_ID});
}

bool ExtractTitleScreenResources(ResourceManager* manager)
{
    return Fetch(manager, {IMAGE_SPLASH_ID, IMAGE_SPLASH1280_ID});
}

bool ExtractCORVANEResources(ResourceManager* manager)
{
    return Fetch(manager, {IMAGE_ARROW_ID, IMAGE_FIREWORKS_ID, IMAGE_FLAME_ID, IMAGE_LEAF_ID});
}

bool ExtractResourcesByName(ResourceManager* manager, const char* group)
{
    if (group == nullptr)
        return false;
    if (std::strcmp(group, "Init") == 0)
        return ExtractInitResources(manager);
    if (std::strcmp(group, "CORVANE") == 0)
        return ExtractCORVANEResources(manager);
    if (std::strcmp(group, "TitleScreen") == 0)
        return ExtractTitleScreenResources(manager);
    return false;
}

int GetIdByResource(const void* resource)
{
    // A global assigned directly, or through GetImageRefById or GetFontRefById, does not set this
    // flag; the map then keeps the old pointers until the next extract, load or replace.
    if (gResourcesChanged)
    {
        gResourcesChanged = false;
        gIdByResource.clear();
        // Ids go upward and each assignment overwrites, which is what makes the highest id win for
        // a shared pointer. Globals still null share one entry in the same way.
        for (int id = 0; id < RESOURCE_ID_MAX; ++id)
            gIdByResource[GlobalValue(id)] = id;
    }
    auto found = gIdByResource.find(resource);
    return found != gIdByResource.end() ? found->second : RESOURCE_ID_MAX;
}

int GetIdByImage(const Image* image)
{
    return GetIdByResource(image);
}

int GetIdByFont(const Font* font)
{
    return GetIdByResource(font);
}

int GetIdBySound(int)
{
    return RESOURCE_ID_MAX;
}

Image* LoadImageById(ResourceManager* manager, int id)
{
    // Null for font ids and for ids outside the table, so the name lookup below has a valid index.
    Image** global = GetImageRefById(id);
    if (global == nullptr)
        return nullptr;
    // The old pointer is replaced even when the load fails, so the global then holds null.
    gResourcesChanged = true;
    *global = manager->GetImage(kResourceNames[id]);
    return *global;
}

void ReplaceImageById(ResourceManager* manager, int id, MemoryImage* image)
{
    Image** global = GetImageRefById(id);
    if (global == nullptr)
        return;
    // The manager and the global both get the new image, so later lookups by name and by id agree.
    manager->ReplaceImage(kResourceNames[id], image);
    gResourcesChanged = true;
    *global = image;
}

Image* GetImageById(int id)
{
    Image** global = GetImageRefById(id);
    return global != nullptr ? *global : nullptr;
}

Font* GetFontById(int id)
{
    Font** global = GetFontRefById(id);
    return global != nullptr ? *global : nullptr;
}

Image** GetImageRefById(int id)
{
    // Both ends are checked before the shift: 5 is a font and gives null, 6 gives index 0, and 12
    // is past the end.
    return id >= IMAGE_SPLASH_ID && id < RESOURCE_ID_MAX ? kImageGlobals[id - IMAGE_SPLASH_ID] : nullptr;
}

Font** GetFontRefById(int id)
{
    return id >= 0 && id < IMAGE_SPLASH_ID ? kFontGlobals[id] : nullptr;
}

int GetSoundById(int)
{
    return -1;
}

int* GetSoundRefById(int)
{
    return nullptr;
}

} // namespace Tesk
