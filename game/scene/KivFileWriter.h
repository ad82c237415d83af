#pragma once

#include "FrameRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tesk
{

// One tween record of a ".dat"; times in milliseconds.
struct SceneTweenRecord
{
    std::int32_t startMs = 0;
    std::int32_t endMs = 0;
    std::int32_t value = 0;
    std::int32_t fadeMs = 0;
    std::string easing = {};
    std::int16_t targetX = 0;
    std::int16_t targetY = 0;
    std::int16_t targetFrame = 0;
    std::int16_t targetScale = 100;
    std::int16_t targetRotation = 0;
};

// One object record of a ".dat"; flag 0x04 is written exactly when the object has a tween.
struct SceneObjectRecord
{
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t frame = 0;
    std::int16_t scale = 100;
    std::int16_t rotation = 0;
    std::uint16_t nameId = 0;
    std::uint8_t flags = 0;
    std::optional<SceneTweenRecord> tween = std::nullopt;
};

// Builds the ".scr" and ".dat" bytes of a scene, the inverse of KivFile's loading; used by the
// scene compiler and the tests (the game itself never writes scenes).
class KivFileWriter
{
public:
    static constexpr int kMaxCount = 32767;
    static constexpr std::size_t kMaxNameLength = 32;
    // Easing names are short words ("exp" is the one the scenes know); the writer keeps them to
    // this length so that no record grows without bound.
    static constexpr std::size_t kMaxEasingLength = 255;

    std::uint16_t mDatWord0 = 0;
    std::uint16_t mDatWord1 = 0;
    std::uint32_t mDatLong = 0;
    std::uint8_t mDatByte0 = 0;
    std::uint8_t mDatByte1 = 0;

    // Each returns the new entry's index, or -1 when the table is full or the entry invalid.
    int AddFrameRect(const FrameRect& rect);
    // A name (1 to 32 bytes, no NUL) owning a frame sequence of existing rectangle indexes.
    int AddName(const std::string& name, const std::vector<int>& frames);
    // The object's name id must name an added name; a tween's easing name is at most
    // kMaxEasingLength bytes.
    int AddObject(const SceneObjectRecord& object);

    int GetNameCount() const { return static_cast<int>(mNames.size()); }
    int GetSequenceLength(int nameId) const;

    std::vector<std::uint8_t> ScrBytes() const;
    std::vector<std::uint8_t> DatBytes() const;

private:
    std::vector<FrameRect> mRects;
    std::vector<std::int16_t> mSequence;
    std::vector<std::string> mNames;
    std::vector<std::int16_t> mFirstFrames;
    std::vector<SceneObjectRecord> mObjects;
};

} // namespace Tesk
