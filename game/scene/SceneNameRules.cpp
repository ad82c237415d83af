/*
 * Turns object names into behaviour. ApplyNameRules reads the layer prefix from the raw name, cuts
 * it off and gives the rest to the kind rules, the emitters, the label, the nested scene and the
 * part links. ApplyLinkRules ties an object to companions whose names are built from its own. Both
 * find companions through the index passed in, which must therefore be built from the scene's
 * objects beforehand. The rules can also hide or mark companion objects and set flags on the
 * scene.
 */
#include "SceneNameRules.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "KivFileEmitters.h"
#include "SceneLoadStack.h"
#include "SceneNameIndex.h"
#include "SceneObjectKind.h"
#include "SceneText.h"
#include "TeskAppBase.h"

#include <initializer_list>

namespace Tesk
{

namespace
{

using SceneText::EqualsNoCase;
using SceneText::IsDigit;
using SceneText::StartsWithNoCase;

bool StartsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes)
{
    for (std::string_view prefix : prefixes)
        if (StartsWithNoCase(name, prefix))
            return true;
    return false;
}

bool EqualsAny(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view other : names)
        if (EqualsNoCase(name, other))
            return true;
    return false;
}

// A layer character other than '0' to '3' keeps the default, since layers index four offsets.
void SetLayerFrom(char c, std::int32_t& layer)
{
    if (c >= '0' && c <= '3')
        layer = c - '0';
}

// Past the end this gives a zero character, which fits no digit or letter test, so short names
// such as "#" need no length checks.
char At(std::string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : '\0';
}

// "#2TREE" sets layer 2. "#z25TREE" sets layer 2 and depth 5, while "#z2TREE" falls back to depth
// 3. "#v13TREE" sets layer 1 and depth 3. LayerPrefixLength must cut the same characters that are
// read here.
void ApplyLayerPrefix(SceneObject& object, std::string_view raw)
{
    if (At(raw, 0) != '#')
        return;
    char second = At(raw, 1);
    if (second == 'z')
    {
        object.mZLayer = 1;
        SetLayerFrom(At(raw, 2), object.mLayer);
        object.mDepth = 3;
        if (IsDigit(At(raw, 3)))
            object.mDepth = At(raw, 3) - '0';
    }
    else if (second == 'v')
    {
        object.mVLayer = 1;
        SetLayerFrom(At(raw, 2), object.mLayer);
        // The depth of a "#v" object is a layer too: its corners take that layer's offset.
        SetLayerFrom(At(raw, 3), object.mDepth);
    }
    else
    {
        SetLayerFrom(second, object.mLayer);
    }
}

// Pushes a leaf out by a tenth of its size where its edge lies less than 2 from the edge of a 1024
// by 768 screen. At x 100 with width 200 the left edge is 0, so x becomes 80.
void ApplyLeafEdgeRule(KivFile& scene, SceneObject& object)
{
    int w = scene.GetObjectWidth(static_cast<unsigned>(object.mIndex));
    int h = scene.GetObjectHeight(static_cast<unsigned>(object.mIndex));
    float left = object.mX - w / 2;
    if (-2 < left && left < 2)
        object.mX -= 0.1f * w;
    float top = object.mY - h / 2;
    if (-2 < top && top < 2)
        object.mY -= 0.1f * h;
    // Measured after a possible move to the left, so a picture as wide as the screen moves once:
    // 1024 wide at x 512 goes to 409.6, and its right edge, now at 921.6, no longer matches.
    float right = object.mX + w / 2;
    if (1022 < right && right < 1026)
        object.mX += 0.1f * w;
    float bottom = object.mY + h / 2;
    if (766 < bottom && bottom < 770)
        object.mY += 0.1f * h;
    // The home position must follow the move, or it would still hold the place before the push.
    object.mHomeX = object.mX;
    object.mHomeY = object.mY;
}

// Every matching test applies in this order, so a later one overrides an earlier one.
void ApplyKindRules(KivFile& scene, SceneObject& object, std::string_view name)
{
    // Only ever adds the passive flag; with false, a flag the object already has stays.
    auto set = [&object](int kind, bool passive) {
        object.mKind = kind;
        if (passive)
            object.mFlags |= FLAG_PASSIVE;
    };
    // Drops the other flags the object came with, unlike set.
    auto replaceFlags = [&object](int kind) {
        object.mKind = kind;
        object.mFlags = FLAG_PASSIVE;
    };

    // The only kind rule that takes the passive flag away.
    if (StartsWithNoCase(name, "EFFECT_CLICK_ROTATE"))
    {
        object.mKind = KIND_CLICK_ROTATE;
        object.mFlags &= ~FLAG_PASSIVE;
        object.SetCropMargins(1);
    }
    if (StartsWithNoCase(name, "EFFECT_MOVING_LEAF"))
        replaceFlags(KIND_MOVING_LEAF);
    if (StartsWithNoCase(name, "EFFECT_CLOTH"))
        replaceFlags(KIND_CLOTH);
    if (StartsWithNoCase(name, "GRASS_"))
        replaceFlags(KIND_GRASS);
    // Whole names are compared here, so "FISHERMAN_2" does not match.
    if (EqualsAny(name, {"FISHERMAN", "GENDARME", "STABLEMAN", "BOTANIST"}))
        set(KIND_PERSON, false);
    if (StartsWithNoCase(name, "EFFECT_FLY"))
        set(KIND_FLY, true);
    if (StartsWithNoCase(name, "EFFECT_WAVE"))
        set(KIND_WAVE, true);
    if (StartsWithNoCase(name, "STATIC"))
        object.mFlags |= FLAG_PASSIVE;
    if (StartsWithNoCase(name, "EFFECT_STEAM"))
        set(KIND_STEAM, true);
    if (StartsWithNoCase(name, "SPARKLE"))
        set(KIND_STEAM, true);
    if (StartsWithNoCase(name, "EFFECT_SMOKE"))
        set(KIND_SMOKE, true);
    if (StartsWithNoCase(name, "EFFECT_RAINFALL"))
        set(KIND_RAINFALL, true);
    if (StartsWithNoCase(name, "EFFECT_AREASMOKE"))
        set(KIND_AREASMOKE, true);
    // Also matches "EFFECT_WATERFALL", whose own rule further down then replaces the kind and adds
    // the passive flag. Moving that rule above this one would turn waterfalls into water.
    if (StartsWithNoCase(name, "EFFECT_WATER"))
        set(KIND_WATER, false);
    if (StartsWithAny(name, {"EFFECT_RAINDROP", "EFFECT_AREARAIN"}))
    {
        set(KIND_RAINDROP, false);
        object.mInvisible = 1;
    }
    if (StartsWithNoCase(name, "EFFECT_SMALL_RIPPLE"))
        set(KIND_SMALL_RIPPLE, false);
    // Also matches "EFFECT_FOG_WATER", which its later rule corrects.
    if (StartsWithNoCase(name, "EFFECT_FOG"))
        set(KIND_FOG, true);
    if (StartsWithAny(name, {"EFFECT_CLOUD", "EFFECT_SKY"}))
        set(KIND_CLOUD, true);
    if (StartsWithNoCase(name, "EFFECT_VWATER"))
        set(KIND_VWATER, true);
    if (StartsWithNoCase(name, "EFFECT_WATERFALL"))
        set(KIND_WATERFALL, true);
    if (StartsWithNoCase(name, "EFFECT_FOG_WATER"))
        set(KIND_FOG_WATER, true);
    if (StartsWithNoCase(name, "EFFECT_LILY"))
        set(KIND_LILY, true);
    if (StartsWithNoCase(name, "EFFECT_DUST"))
        set(KIND_DUST, true);
    if (StartsWithNoCase(name, "EFFECT_FIXTURE"))
        set(KIND_FIXTURE, true);
    // Must stay ahead of the "EFFECT_HANG_LIGHT" and "EFFECT_HANG_RANDOM" rules, since this
    // shorter prefix matches them too.
    if (StartsWithAny(name, {"EFFECT_HANG", "EFFECT_WEB"}))
        set(KIND_HANG, true);
    if (StartsWithNoCase(name, "EFFECT_HANG_LIGHT"))
    {
        set(KIND_HANG_LIGHT, true);
        // Its light becomes its alpha when drawn and objects of alpha 0 are not drawn again: a
        // light starting dark would never show, so it starts at the lamps' level.
        object.mSparklePhase = 128;
    }
    if (StartsWithNoCase(name, "EFFECT_HANG_RANDOM"))
        set(KIND_HANG_RANDOM, true);
    if (StartsWithNoCase(name, "EFFECT_AREADUST"))
        set(KIND_AREADUST, true);
    if (StartsWithNoCase(name, "LIGHTING"))
        set(KIND_LIGHTING, true);
    if (StartsWithNoCase(name, "EFFECT_TREE"))
        set(KIND_TREE, true);
    if (StartsWithNoCase(name, "EFFECT_RLEAF"))
    {
        set(KIND_RLEAF, true);
        object.mEffectParam = 5;
    }
    if (StartsWithNoCase(name, "EFFECT_DARK"))
        set(KIND_DARK, false);
    // No rule above gives a "PALM" name the passive flag, so a palm becomes a leaf only if it was
    // passive on entry.
    if (StartsWithNoCase(name, "EFFECT_LEAF") ||
        (StartsWithNoCase(name, "PALM") && (object.mFlags & FLAG_PASSIVE) != 0))
    {
        set(KIND_LEAF, true);
        ApplyLeafEdgeRule(scene, object);
    }
    if (StartsWithNoCase(name, "EFFECT_GULL"))
    {
        set(KIND_GULL, true);
        object.SetCropMargins(1);
    }
    if (StartsWithNoCase(name, "EFFECT_TALK"))
        set(KIND_TALK, true);
    if (StartsWithNoCase(name, "EFFECT_GHOST_TALK"))
        set(KIND_GHOST_TALK, true);
    if (StartsWithNoCase(name, "EFFECT_MORPH"))
        set(KIND_MORPH, false);
    if (StartsWithNoCase(name, "EFFECT_AURORA"))
        set(KIND_AURORA, true);
    if (StartsWithNoCase(name, "EFFECT_SNOWDUST"))
        set(KIND_SNOWDUST, true);
    if (StartsWithAny(name, {"EFFECT_DROP", "EFFECT_DRIP"}))
        set(KIND_DROP, true);
    if (StartsWithNoCase(name, "EFFECT_FLASHLIGHT"))
        set(KIND_FLASHLIGHT, false);
    if (StartsWithNoCase(name, "EFFECT_UV"))
        set(KIND_UV, false);
    if (StartsWithAny(name, {"EFFECT_STAR", "EFFECT_RANDOM_BLINK"}))
        set(KIND_STAR, true);
    if (StartsWithAny(name, {"EFFECT_FLARE", "EFFECT_GLOW"}))
        set(KIND_FLARE, true);
    if (StartsWithNoCase(name, "VIDEO_"))
        set(KIND_VIDEO, false);
    // Only the exact name "EFFECT_LIGHTNING" is kept out of the lamps; a longer name beginning
    // with it still matches.
    if (StartsWithNoCase(name, "EFFECT_LAMP") ||
        (StartsWithNoCase(name, "EFFECT_LIGHT") && !EqualsNoCase(name, "EFFECT_LIGHTNING")))
    {
        set(KIND_LAMP, true);
        object.mSparklePhase = 128;
    }
    if (StartsWithNoCase(name, "EFFECT_FIREPLACE"))
    {
        set(KIND_FIREPLACE, true);
        scene.mHasFireplace = 1;
    }
    // The exclusion is needed because this test comes after the fireplace rule and would otherwise
    // replace its kind.
    if (StartsWithNoCase(name, "EFFECT_FIRE") && !StartsWithNoCase(name, "EFFECT_FIREPLACE"))
        set(KIND_FIRE, false);
    if (StartsWithNoCase(name, "EFFECT_STUCCO"))
    {
        set(KIND_STUCCO, true);
        // The random part varies the start between objects: a random value of 12 gives 7.
        object.mSparklePhase = static_cast<float>(5 + ClassicRand() % 5);
        object.mEffectParam = 1;
    }
    // The same kind as "EFFECT_FIRE", but passive.
    if (StartsWithNoCase(name, "EFFECT_FLAME"))
        set(KIND_FIRE, true);
    if (StartsWithAny(name, {"EFFECT_GODRAYS", "GOD_RAYS"}))
    {
        set(KIND_FLARE, true);
        scene.mHasGodRays = 1;
    }
    // Only the five listed names become butterflies; others with this prefix are hidden.
    if (StartsWithNoCase(name, "BUTTERFLY"))
    {
        if (EqualsAny(name,
                      {"BUTTERFLY_1_1", "BUTTERFLY_2_1", "BUTTERFLY_3_1", "BUTTERFLY_4_1", "BUTTERFLY_5_1"}))
            set(KIND_BUTTERFLY, true);
        else
            object.mHidden = 1;
        scene.mHasGodRays = 1;
    }
}

// The display name doubles as the key for the application's string lookup. An empty answer, or no
// application, leaves the display name as the label.
void ApplyDisplayName(KivFile& scene, SceneObject& object, std::string_view name)
{
    object.mDisplayName = MakeDisplayName(name);
    object.mLabel = object.mDisplayName;
    if (scene.mApp != nullptr)
    {
        std::string text = scene.mApp->GetString(object.mDisplayName);
        if (!text.empty())
            object.mLabel = std::move(text);
    }
}

void ApplyNestedScene(KivFile& scene, SceneObject& object, std::string_view name)
{
    // Case matters here, unlike in the kind rules.
    if (name.substr(0, 3) != "KIV")
        return;
    // Skips the prefix and one separator: "KIV_garden" names the scene "garden". A bare "KIV"
    // gives an empty name, which AdmitNested refuses.
    std::string nested(name.size() > 4 ? name.substr(4) : std::string_view());
    // Asked before the nested scene is made, so a scene that contains itself stops here instead of
    // nesting further.
    if (!SceneLoadStack::AdmitNested(nested))
        return;
    object.mSubScene = std::make_unique<KivFile>(scene.mApp, nested, false);
    float duration = object.mSubScene->mDuration;
    // The object's tween is stretched over the nested scene's length, replacing the start and end
    // of one it already had. Without a duration the tween is left alone.
    if (duration > 0)
    {
        if (object.mTween == nullptr)
            object.CreateTween(nullptr);
        object.mTween->mStart = 0;
        object.mTween->mEnd = duration;
    }
}

// For "PART_KEY" the target is "target_KEY" and the part is "KEY". The links form a ring: this
// object points to the target, the target to the part, and the part back to this object. The
// linked marks are set only when both companions exist.
void ApplyPartLink(KivFile& scene, SceneObject& object, std::string_view name, const SceneNameIndex& names)
{
    if (!StartsWithNoCase(name, "PART_"))
        return;
    std::string_view partName = name.substr(5);
    SceneObject* target = names.Find("target_" + std::string(partName));
    SceneObject* part = nullptr;
    object.mPartTarget = target;
    if (target != nullptr)
    {
        part = names.Find(partName);
        target->mPartObject = part;
        if (part != nullptr)
        {
            part->mIsPart = 1;
            part->mPartTarget = &object;
            // The loose part starts out hidden.
            part->Hide(false);
            object.mIsPartLinked = 1;
            target->mIsPartLinked = 1;
        }
    }
    std::string animPrefix = "anim_" + std::string(name);
    SceneObject* last = nullptr;
    // The index knows only whole names and the first object of each, so a prefix search has to
    // walk the list. For "PART_KEY" it takes "anim_PART_KEY1" and "anim_PART_KEY2" alike, provided
    // they already have a tween.
    for (const auto& other : scene.mObjects)
    {
        if (other->mTween == nullptr || !StartsWithNoCase(scene.GetObjectName(other.get()), animPrefix))
            continue;
        other->mTween->mHideAtEnd = 1;
        other->Hide(false);
        // The animation that ends last carries the part and target links. On a tie the earlier
        // object keeps them: ends of 2, 5 and 5 choose the second.
        if (last == nullptr || other->mTween->mEnd > last->mTween->mEnd)
            last = other.get();
    }
    if (last != nullptr)
    {
        last->mTween->mPartObject = part;
        last->mTween->mPartTarget = target;
    }
}

} // namespace

std::size_t LayerPrefixLength(std::string_view rawName)
{
    if (At(rawName, 0) != '#')
        return 0;
    std::size_t length = 2;
    if (At(rawName, 1) == 'z')
        length = IsDigit(At(rawName, 3)) ? 4 : 3;
    else if (At(rawName, 1) == 'v')
        length = 4;
    // A prefix cut short, such as "#" alone, must not give a length beyond the name, or the
    // caller's substr would throw.
    return std::min(length, rawName.size());
}

// "OLD_KEY_2" becomes "Old key": the text stops at the first digit, underscores turn into spaces
// and trailing spaces go. A name that starts with a digit gives an empty string.
std::string MakeDisplayName(std::string_view name)
{
    // Kept whole, since stopping at the first digit would leave only "H".
    if (EqualsNoCase(name, "H2SO4"))
        return std::string(name);
    std::string display;
    for (char c : name)
    {
        if (IsDigit(c))
            break;
        display += c == '_' ? ' ' : SceneText::LowerAscii(c);
    }
    if (!display.empty())
        display[0] = SceneText::UpperAscii(display[0]);
    while (!display.empty() && display.back() == ' ')
        display.pop_back();
    return display;
}

// Looks at the raw name with case significant, so a name with a layer prefix is not a text object.
bool IsTextObjectName(std::string_view rawName)
{
    return rawName.starts_with("_TEXT") || rawName.starts_with('!') || rawName.starts_with('$');
}

void ApplyNameRules(KivFile& scene, SceneObject& object, const SceneNameIndex& names)
{
    std::string_view raw = scene.GetName(object.mNameId);
    ApplyLayerPrefix(object, raw);
    // The kind rules test how a name begins, so the prefix has to be gone before they run.
    std::string_view name = raw.substr(LayerPrefixLength(raw));
    ApplyKindRules(scene, object, name);
    CreateObjectEmitters(scene, object, name);
    ApplyDisplayName(scene, object, name);
    ApplyNestedScene(scene, object, name);
    ApplyPartLink(scene, object, name, names);
}

// An object named "LAMP" looks for "ITEM_LAMP", "EFFECT_FIRE_LAMP", "MASK_LAMP" and "LAMP_Shadow",
// ignoring case. A companion that is not found leaves its link null.
void ApplyLinkRules(KivFile& scene, SceneObject& object, const SceneNameIndex& names)
{
    std::string name = scene.GetObjectName(&object);
    object.mItemObject = names.Find("ITEM_" + name);
    object.mFireObject = names.Find("EFFECT_FIRE_" + name);
    // The flame name is only a fallback; a fire companion wins when both exist.
    if (object.mFireObject == nullptr)
        object.mFireObject = names.Find("EFFECT_FLAME_" + name);
    object.mMask = names.Find("MASK_" + name);
    if (object.mMask != nullptr)
        object.mMask->Hide(false);
    // An object already marked as a shadow does not look for a shadow of its own.
    if (!object.mIsShadow)
    {
        object.mShadow = names.Find(name + "_Shadow");
        if (object.mShadow != nullptr)
        {
            object.mShadow->mFlags |= FLAG_PASSIVE;
            object.mShadow->mIsShadow = 1;
        }
    }
}

} // namespace Tesk
