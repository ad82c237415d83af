#include "ResourceIds.h"

#include <cstring>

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
const char* const kResourceNames[RESOURCE_ID_MAX] = {
    "FONT_CORVANESMALL",   "FONT_CORVANEDIARY",  "FONT_CORVANEDIARYSMALL",
    "FONT_CORVANECREDITS", "FONT_CORVANEMEDIUM", "FONT_CORVANE",
    "IMAGE_SPLASH",        "IMAGE_SPLASH1280",   "IMAGE_FIREWORKS",
    "IMAGE_LEAF",          "IMAGE_FLAME",        "IMAGE_ARROW"};
} // namespace

const char* GetStringIdById(int id)
{
    return id >= 0 && id < RESOURCE_ID_MAX ? kResourceNames[id] : "";
}

int GetIdByStringId(const char* name)
{
    if (name == nullptr)
        return RESOURCE_ID_MAX;
    // Twelve names: a scan costs less than the map the lookup would otherwise keep.
    for (int id = 0; id < RESOURCE_ID_MAX; ++id)
        if (std::strcmp(kResourceNames[id], name) == 0)
            return id;
    return RESOURCE_ID_MAX;
}

} // namespace Tesk
