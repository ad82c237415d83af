#pragma once

namespace Tesk
{

class Font;
class Image;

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

} // namespace Tesk
