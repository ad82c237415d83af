/*
 * Numbers that steer how a scene object is drawn and behaves: one effect kind per object, on which
 * the draw path and the quad's shape depend, and flag bits that combine freely.
 */
#pragma once

namespace Tesk
{

// The effect kind an object's name selects (SceneObject::mKind). Values 2, 22 and 24 are unused.
enum SceneObjectKind
{
    // Also the value mKind starts with, so an object given no other kind is plain.
    KIND_PLAIN = 0,
    KIND_FLY = 1,
    KIND_FLARE = 3,
    KIND_WATER = 4,
    KIND_LILY = 5,
    KIND_DUST = 6,
    KIND_FIREPLACE = 7,
    KIND_BUTTERFLY = 8,
    KIND_STAR = 9,
    KIND_TALK = 10,
    KIND_FOG = 11,
    KIND_FOG_WATER = 12,
    KIND_FIRE = 13,
    KIND_STUCCO = 14,
    KIND_SMOKE = 15,
    KIND_STEAM = 16,
    KIND_LEAF = 17,
    KIND_RLEAF = 18,
    KIND_TREE = 19,
    KIND_CLOUD = 20,
    KIND_LIGHTING = 21,
    KIND_CLICK_ROTATE = 23,
    KIND_GULL = 25,
    KIND_WAVE = 26,
    KIND_VWATER = 27,
    KIND_LAMP = 28,
    KIND_WATERFALL = 29,
    KIND_MOVING_LEAF = 30,
    KIND_GRASS = 31,
    KIND_CLOTH = 32,
    KIND_PERSON = 33,
    KIND_GHOST_TALK = 34,
    KIND_FLASHLIGHT = 35,
    KIND_UV = 36,
    KIND_DROP = 37,
    KIND_AREADUST = 38,
    KIND_FIXTURE = 39,
    KIND_HANG = 40,
    KIND_HANG_RANDOM = 41,
    KIND_HANG_LIGHT = 42,
    KIND_RAINFALL = 43,
    KIND_MORPH = 44,
    KIND_SMALL_RIPPLE = 45,
    KIND_AREASMOKE = 46,
    KIND_RAINDROP = 47,
    KIND_AURORA = 48,
    KIND_SNOWDUST = 49,
    KIND_DARK = 50,
    KIND_VIDEO = 51,
};

// Bits of SceneObject::mFlags; the low byte comes from the scene's ".dat".
enum SceneObjectFlag
{
    FLAG_ANIMATE = 0x01,
    FLAG_PASSIVE = 0x02,
    FLAG_TWEEN = 0x04,
    // Hide with a fade sets this and Show clears it; FLAG_FADING_IN works the other way round.
    // Both methods write the bits as bare 0x20 and 0x80, so a new value must be changed there too.
    FLAG_FADING_OUT = 0x20,
    FLAG_MOVING_HOME = 0x40,
    FLAG_FADING_IN = 0x80,
};

} // namespace Tesk
