#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tesk
{

class KivFile;
class SceneNameIndex;
class SceneObject;

// Length of the layer prefix at the start of a raw name: "#z" takes 4 characters when the
// fourth is a digit, else 3; "#v" takes 4; any other '#' takes 2; never more than the name has.
std::size_t LayerPrefixLength(std::string_view rawName);

// The display name of a name without prefix: lower case, '_' as blanks, cut before the first
// digit, first letter upper case, trailing blanks removed; "H2SO4" stays as it is.
std::string MakeDisplayName(std::string_view name);

// Names drawn as a localised text instead of a sprite: "_TEXT...", "!..." and "$...".
bool IsTextObjectName(std::string_view rawName);

// The rules a freshly read object's name applies to it (layer, kind, display name and label,
// nested scene, part links); objects are taken in list order, after their index and frame.
void ApplyNameRules(KivFile& scene, SceneObject& object, const SceneNameIndex& names);

// The companion links (item, fire, mask, shadow), applied once every object went through the
// name rules.
void ApplyLinkRules(KivFile& scene, SceneObject& object, const SceneNameIndex& names);

} // namespace Tesk
