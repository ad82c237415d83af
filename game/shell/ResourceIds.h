#pragma once

namespace Tesk
{

class Font;
class Image;
class MemoryImage;
class ResourceManager;

// The resources of the manifest that code names directly; each id's global holds the loaded
// resource (null until its group is extracted).
enum ResourceId
{
    FONT_CORVANESMALL_ID,
    FONT_CORVANEDIARY_ID,
    FONT_CORVANEDIARYSMALL_ID,
    FONT_CORVANECREDITS_ID,
    FONT_CORVANEMEDIUM_ID,
    FONT_CORVANE_ID,
    IMAGE_SPLASH_ID,
    IMAGE_SPLASH1280_ID,
    IMAGE_FIREWORKS_ID,
    IMAGE_LEAF_ID,
    IMAGE_FLAME_ID,
    IMAGE_ARROW_ID,
    RESOURCE_ID_MAX
};

extern Font* FONT_CORVANESMALL;
extern Font* FONT_CORVANEDIARY;
extern Font* FONT_CORVANEDIARYSMALL;
extern Font* FONT_CORVANECREDITS;
extern Font* FONT_CORVANEMEDIUM;
extern Font* FONT_CORVANE;
extern Image* IMAGE_SPLASH;
extern Image* IMAGE_SPLASH1280;
extern Image* IMAGE_FIREWORKS;
extern Image* IMAGE_LEAF;
extern Image* IMAGE_FLAME;
extern Image* IMAGE_ARROW;

// The manifest name of an id; "" for any other value.
const char* GetStringIdById(int id);
// The id of a manifest name (exact comparison); RESOURCE_ID_MAX for any other name.
int GetIdByStringId(const char* name);

// Fetch a group's resources into their globals; false at the first one the manifest lacks or that
// fails to load (those fetched before keep their new values).
bool ExtractInitResources(ResourceManager* manager);
bool ExtractTitleScreenResources(ResourceManager* manager);
bool ExtractCORVANEResources(ResourceManager* manager);
// The extract function of "Init", "CORVANE" or "TitleScreen" (exact); false for any other name.
bool ExtractResourcesByName(ResourceManager* manager, const char* group);

// The id whose global holds the resource; RESOURCE_ID_MAX when none. Where several globals hold
// the same pointer the highest id wins.
int GetIdByResource(const void* resource);
int GetIdByImage(const Image* image);
int GetIdByFont(const Font* font);
// The table names no sound: RESOURCE_ID_MAX for every sound id.
int GetIdBySound(int soundId);

// Loads the id's image by name without throwing and stores it in the id's global; null on failure.
Image* LoadImageById(ResourceManager* manager, int id);
// Replaces the named image in the manager and stores it in the id's global.
void ReplaceImageById(ResourceManager* manager, int id, MemoryImage* image);

// The value of an id's global (null for an id of the other kind or outside the table), and the
// global's address.
Image* GetImageById(int id);
Font* GetFontById(int id);
Image** GetImageRefById(int id);
Font** GetFontRefById(int id);
// No id is a sound's: -1 (no sound) and null for every id.
int GetSoundById(int id);
int* GetSoundRefById(int id);

} // namespace Tesk
