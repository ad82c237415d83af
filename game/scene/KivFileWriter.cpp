/*
 * Collects the tables of a scene and turns them into the bytes of its ".scr" and ".dat".
 * Rectangles must be added before the names that use them, and names before their objects, because
 * each Add method checks references against what is already there. A refused entry returns -1 and
 * leaves the tables as they were. The frame sequences of all names lie end to end in mSequence,
 * and mFirstFrames holds where each begins.
 */
#include "KivFileWriter.h"

namespace Tesk
{

namespace
{

void PutU8(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void PutU16(std::vector<std::uint8_t>& out, unsigned value)
{
    // The low byte goes first, so 0x1234 is written as 34 12.
    PutU8(out, value);
    PutU8(out, value >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutI16(std::vector<std::uint8_t>& out, std::int16_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value));
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
}

} // namespace

int KivFileWriter::AddFrameRect(const FrameRect& rect)
{
    // The limit keeps every index and count within a signed 16-bit value.
    if (mRects.size() >= kMaxCount)
        return -1;
    mRects.push_back(rect);
    return static_cast<int>(mRects.size()) - 1;
}

int KivFileWriter::AddName(const std::string& name, const std::vector<int>& frames)
{
    // Everything is checked before the first push, so a refusal cannot leave a sequence without
    // its name. A NUL is refused because ScrBytes pads names with zeros. An empty frame list is
    // allowed.
    if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos ||
        mNames.size() >= kMaxCount || mSequence.size() + frames.size() > kMaxCount)
        return -1;
    for (int frame : frames)
        if (frame < 0 || frame >= static_cast<int>(mRects.size()))
            return -1;
    // The start is taken before the frames are appended: with 5 entries present, a name with 3
    // frames starts at 5 and the next at 8.
    mFirstFrames.push_back(static_cast<std::int16_t>(mSequence.size()));
    for (int frame : frames)
        mSequence.push_back(static_cast<std::int16_t>(frame));
    mNames.push_back(name);
    return static_cast<int>(mNames.size()) - 1;
}

// Only the name id and the easing length are checked; the object's frame is stored as given.
int KivFileWriter::AddObject(const SceneObjectRecord& object)
{
    if (object.nameId >= mNames.size() || mObjects.size() >= kMaxCount ||
        (object.tween && object.tween->easing.size() > kMaxEasingLength))
        return -1;
    mObjects.push_back(object);
    return static_cast<int>(mObjects.size()) - 1;
}

int KivFileWriter::GetSequenceLength(int nameId) const
{
    if (nameId < 0 || nameId >= GetNameCount())
        return 0;
    // A sequence ends where the next name's begins, and the last one ends with the table.
    std::size_t end =
        nameId + 1 < GetNameCount() ? static_cast<std::size_t>(mFirstFrames[nameId + 1]) : mSequence.size();
    return static_cast<int>(end) - mFirstFrames[nameId];
}

std::vector<std::uint8_t> KivFileWriter::ScrBytes() const
{
    std::vector<std::uint8_t> out;
    // This is the exact size: three 2-byte counts, 8 bytes a rectangle, 2 a sequence entry and 34
    // a name.
    out.reserve(6 + mRects.size() * 8 + mSequence.size() * 2 + mNames.size() * (kMaxNameLength + 2));
    PutU16(out, static_cast<unsigned>(mRects.size()));
    for (const FrameRect& rect : mRects)
    {
        PutI16(out, rect.x1);
        PutI16(out, rect.y1);
        PutI16(out, rect.x2);
        PutI16(out, rect.y2);
    }
    PutU16(out, static_cast<unsigned>(mSequence.size()));
    for (std::int16_t entry : mSequence)
        PutI16(out, entry);
    PutU16(out, static_cast<unsigned>(mNames.size()));
    for (std::size_t i = 0; i < mNames.size(); ++i)
    {
        out.insert(out.end(), mNames[i].begin(), mNames[i].end());
        // AddName limits the length, so the subtraction cannot wrap. A name of 32 bytes gets no
        // closing zero.
        out.insert(out.end(), kMaxNameLength - mNames[i].size(), 0);
        PutI16(out, mFirstFrames[i]);
    }
    return out;
}

std::vector<std::uint8_t> KivFileWriter::DatBytes() const
{
    std::vector<std::uint8_t> out;
    PutU16(out, mDatWord0);
    PutU16(out, mDatWord1);
    PutU32(out, mDatLong);
    PutU16(out, static_cast<unsigned>(mObjects.size()));
    PutU8(out, mDatByte0);
    PutU8(out, mDatByte1);
    for (const SceneObjectRecord& object : mObjects)
    {
        PutI16(out, object.x);
        PutI16(out, object.y);
        PutI16(out, object.frame);
        PutI16(out, object.scale);
        PutI16(out, object.rotation);
        PutU16(out, object.nameId);
        // The bit follows the tween, not the caller's flags: 0x05 without a tween is written as
        // 0x01.
        PutU8(out, (object.flags & ~0x04u) | (object.tween ? 0x04u : 0u));
    }
    // Tweens follow all the object records in object order and carry no index, so a reader pairs
    // them through flag 0x04.
    for (const SceneObjectRecord& object : mObjects)
    {
        if (!object.tween)
            continue;
        const SceneTweenRecord& tween = *object.tween;
        PutI32(out, tween.startMs);
        PutI32(out, tween.endMs);
        PutI32(out, tween.value);
        PutI32(out, tween.fadeMs);
        PutI32(out, static_cast<std::int32_t>(tween.easing.size()));
        out.insert(out.end(), tween.easing.begin(), tween.easing.end());
        PutI16(out, tween.targetX);
        PutI16(out, tween.targetY);
        PutI16(out, tween.targetFrame);
        PutI16(out, tween.targetScale);
        PutI16(out, tween.targetRotation);
        PutI16(out, 0);
        PutU8(out, 0);
    }
    return out;
}

} // namespace Tesk
