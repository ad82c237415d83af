/*
 * Loads a scene from its files and answers questions about its frames. The .scr file holds the
 * frame rectangles, the frame sequences and the names, and the .dat file holds the objects that
 * refer to those names. The tables must therefore be loaded first, since objects with an unknown
 * name are left out and starting frames are looked up through the sequences. Pictures can be
 * loaded with the scene or later through LoadImages, and loading another variant replaces the
 * objects but keeps the tables.
 */
#include "KivFile.h"

#include "DDImage.h"
#include "KivFileEmitters.h"
#include "PakFile.h"
#include "SceneByteReader.h"
#include "SceneFileNames.h"
#include "SceneLoadStack.h"
#include "SceneNameIndex.h"
#include "SceneNameRules.h"
#include "SceneRoster.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace Tesk
{

namespace
{

constexpr std::size_t kNameBytes = 32;
// The name's bytes are followed by a 16-bit position of its first frame in the sequence table.
constexpr std::size_t kNameRecordBytes = kNameBytes + 2;
// Two words, a long, the object count and two bytes.
constexpr std::size_t kDatHeaderBytes = 12;
// Far above the largest table set that signed 16-bit counts allow; a longer file is read only
// this far.
constexpr std::size_t kMaxSceneFileBytes = 64u << 20;

// False means the file could not be opened or rewound; an empty file gives true with no bytes.
bool ReadSceneFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    // One read of the whole file when the stream tells its size (one byte more, to see the end),
    // else reads of 64 KB until the end.
    int chunk = 64 << 10;
    // For a file of 1000 bytes the chunk is 1001, so the first read comes back short and ends the
    // loop without a second one.
    if (PakFileSeek(file, 0, SEEK_END) == 0)
    {
        int end = PakFileTell(file);
        if (end >= 0)
            chunk = static_cast<int>(std::min(static_cast<std::size_t>(end) + 1, kMaxSceneFileBytes));
        if (PakFileSeek(file, 0, SEEK_SET) != 0)
        {
            PakFileClose(file);
            return false;
        }
    }
    while (bytes.size() < kMaxSceneFileBytes)
    {
        std::size_t old = bytes.size();
        bytes.resize(old + static_cast<std::size_t>(chunk));
        int got = PakFileRead(bytes.data() + old, 1, chunk, file);
        // The buffer is cut back to what was really read, and a negative result counts as nothing.
        bytes.resize(old + static_cast<std::size_t>(std::max(got, 0)));
        if (got < chunk)
            break;
    }
    PakFileClose(file);
    return true;
}

// A u16 count held as i16; -1 when missing, negative or when fewer than count records of
// recordBytes remain.
int ReadCount(SceneByteReader& reader, std::size_t recordBytes)
{
    if (reader.Remaining() < 2)
        return -1;
    std::int16_t count = reader.ReadI16();
    // Dividing the bytes left avoids a product that could overflow: with 100 bytes left and
    // records of 8, a count of 12 passes and 13 fails.
    if (count < 0 || reader.Remaining() / recordBytes < static_cast<std::size_t>(count))
        return -1;
    return count;
}

} // namespace

// A failed table or object load is not reported here; the scene then exists with empty tables or
// no objects. The tables have to be read before LoadObjects, which looks up names and frames in
// them.
KivFile::KivFile(TeskAppBase* app, const std::string& scene, bool loadImagesNow) : mApp(app), mName(scene)
{
    CreateSceneEmitters(*this);
    std::vector<std::uint8_t> bytes;
    if (ReadSceneFile(ScenePath() + ".scr", bytes))
        LoadTablesFromBytes(bytes.data(), bytes.size());
    LoadObjects(0);
    if (loadImagesNow)
        LoadImages();
    mLeafImage = LoadPicture("Data/" + mName + "/leaf");
    NoteSceneMade(*this);
}

KivFile::~KivFile() = default;

std::string KivFile::ScenePath() const
{
    return ScenePicturePaths(mName)[0];
}

// The order matters to callers: the sheet's path is first, then the _bw sheet, then the
// background. Scene "cave" gives Data/cave/cave, Data/cave/cave_bw and Data/cave/cave_bg.
std::array<std::string, 3> KivFile::ScenePicturePaths(const std::string& scene)
{
    const std::string path = "Data/" + scene + "/" + scene;
    return {path, path + "_bw", path + "_bg"};
}

std::unique_ptr<Image> KivFile::LoadPicture(const std::string& path) const
{
    if (mApp == nullptr)
        return nullptr;
    return std::unique_ptr<Image>(mApp->LoadImageFile(path, true));
}

// Loads the picture on first use and keeps it in the object, which owns it; the caller gets a
// borrowed pointer. After a failed load the result is null and the next call tries again.
Image* KivFile::OwnPicture(SceneObject& object) const
{
    const char* name = GetName(object.mNameId);
    if (object.mImage == nullptr && IsPlainSceneFileName(name))
        object.mImage = LoadPicture("Data/" + mName + "/" + name);
    return object.mImage.get();
}

// Everything is read and checked in local tables and moved to the members only at the end, so a
// failure at any point leaves the scene with empty tables and mLoaded at 0, never with half of
// them.
bool KivFile::LoadTablesFromBytes(const std::uint8_t* data, std::size_t size)
{
    mLoaded = 0;
    mFrameRectCount = 0;
    mFrameSequenceCount = 0;
    mNameCount = 0;
    mFrameRects.clear();
    mFrameSequence.clear();
    mNameFirstFrame.clear();
    mNames.clear();
    mFrameReach.clear();

    SceneByteReader reader(data, size);
    int rectCount = ReadCount(reader, 8);
    if (rectCount < 0)
        return false;
    std::vector<FrameRect> rects(static_cast<std::size_t>(rectCount));
    for (FrameRect& rect : rects)
    {
        rect.x1 = reader.ReadI16();
        rect.y1 = reader.ReadI16();
        rect.x2 = reader.ReadI16();
        rect.y2 = reader.ReadI16();
    }

    int sequenceCount = ReadCount(reader, 2);
    if (sequenceCount < 0)
        return false;
    std::vector<std::int16_t> sequence(static_cast<std::size_t>(sequenceCount));
    for (std::int16_t& entry : sequence)
    {
        entry = reader.ReadI16();
        // Checked once here, so that a frame number taken from the sequence is a valid index into
        // the rectangles.
        if (entry < 0 || entry >= rectCount)
            return false;
    }

    int nameCount = ReadCount(reader, kNameRecordBytes);
    if (nameCount < 0)
        return false;
    std::vector<std::string> names(static_cast<std::size_t>(nameCount));
    std::vector<std::int16_t> firstFrames(static_cast<std::size_t>(nameCount));
    for (int i = 0; i < nameCount; ++i)
    {
        char raw[kNameBytes];
        reader.ReadBytes(raw, kNameBytes);
        // A name that fills all 32 bytes has no terminator, so the length is bounded.
        names[i].assign(raw, strnlen(raw, kNameBytes));
        firstFrames[i] = reader.ReadI16();
        // A first frame equal to sequenceCount is allowed: it marks a name with no frames at the
        // end of the table.
        if (firstFrames[i] < 0 || firstFrames[i] > sequenceCount)
            return false;
    }

    mFrameRectCount = static_cast<std::int16_t>(rectCount);
    mFrameSequenceCount = static_cast<std::int16_t>(sequenceCount);
    mNameCount = static_cast<std::int16_t>(nameCount);
    mFrameRects = std::move(rects);
    mFrameSequence = std::move(sequence);
    mNameFirstFrame = std::move(firstFrames);
    mNames = std::move(names);
    // Half of width plus height is at least half the diagonal, so the reach covers the frame at
    // any turn about its centre, with 2 pixels to spare. A 40 x 20 frame gives (30 + 2) * 0.01 =
    // 0.32, to be multiplied by a scale in percent.
    for (const FrameRect& rect : mFrameRects)
        mFrameReach.push_back((static_cast<float>(rect.Width() + rect.Height()) / 2 + 2) * 0.01f);
    mLoaded = 1;
    return true;
}

void KivFile::DropObjects()
{
    // Insects hold raw pointers to their owners, so they go before the objects do.
    mInsects.clear();
    mObjects.clear();
    // The shared emitters were made by the old objects' names, and their particles, like those of
    // the scene's own two emitters, carry the old objects as owners or indexes.
    mSmokeEmitter.reset();
    mSteamEmitter.reset();
    mLeafEmitter.reset();
    for (ParticleEmitter* emitter : {mEmitter.get(), mOverlayEmitter.get()})
        if (emitter != nullptr)
            emitter->mParticles.clear();
}

// Variant 0 reads the plain .dat file and variant 2 the one ending in _2.dat. The old objects are
// dropped before the file is opened, so a missing file leaves the scene empty. True means only
// that the file was read; mObjectsWhole tells whether all its objects were.
bool KivFile::LoadObjects(int variant)
{
    DropObjects();
    mObjectsWhole = 0;
    std::string path = ScenePath();
    if (variant != 0)
        path.append(1, '_').append(std::to_string(variant));
    path.append(".dat");
    std::vector<std::uint8_t> bytes;
    if (!ReadSceneFile(path, bytes))
        return false;
    LoadObjectsFromBytes(bytes.data(), bytes.size());
    return true;
}

void KivFile::LoadObjectsFromBytes(const std::uint8_t* data, std::size_t size)
{
    DropObjects();
    mDuration = 0;
    SceneByteReader reader(data, size);
    // Measured before the header is read, as the reads use up the bytes.
    const bool headerWhole = reader.Remaining() >= kDatHeaderBytes;
    mDatWord0 = reader.ReadU16();
    mDatWord1 = reader.ReadU16();
    mDatLong = reader.ReadU32();
    mDatObjectCount = reader.ReadI16();
    mDatByte0 = reader.ReadU8();
    mDatByte1 = reader.ReadU8();

    std::vector<std::unique_ptr<SceneObject>> read;
    for (int i = 0; i < mDatObjectCount; ++i)
    {
        auto object = std::make_unique<SceneObject>(this);
        // Reading stops at the first incomplete object, because the start of the next one is then
        // unknown.
        if (!object->Read(reader))
            break;
        read.push_back(std::move(object));
    }
    // A negative count is treated as 0, so it can still count as whole.
    mObjectsWhole = headerWhole && static_cast<int>(read.size()) == std::max<int>(mDatObjectCount, 0);
    // Tween records follow in object order, including those of objects left out below.
    for (auto& object : read)
        if (object->mFlags & 0x04)
            object->CreateTween(&reader);

    for (auto& object : read)
    {
        // Objects whose name is not in the tables are left out, and their tweens do not lengthen
        // the scene.
        if (object->mNameId >= mNames.size())
            continue;
        if (object->mTween != nullptr)
            mDuration = std::max(mDuration, object->mTween->mEnd);
        mObjects.push_back(std::move(object));
    }

    SceneLoadStack loading(mName);
    SceneNameIndex names(*this);
    for (std::size_t i = 0; i < mObjects.size(); ++i)
    {
        SceneObject& object = *mObjects[i];
        // The index is the place in mObjects after the leaving out, which can be lower than the
        // place in the file.
        object.mIndex = static_cast<std::int32_t>(i);
        object.mFrame = GetSequenceFrame(object.mNameId, static_cast<int>(object.mFramePos));
        ApplyNameRules(*this, object, names);
    }
    // A second pass, so that by the time links are resolved every object has its index, its frame
    // and its name rules applied.
    for (auto& object : mObjects)
        ApplyLinkRules(*this, *object, names);
}

void KivFile::LoadImages()
{
    if (!mImagesPending)
        return;
    const std::array<std::string, 3> paths = ScenePicturePaths(mName);
    if (mSheet == nullptr)
        mSheet = LoadPicture(paths[0]);
    if (mSheetBw == nullptr)
        mSheetBw = LoadPicture(paths[1]);
    if (mBackground == nullptr)
        mBackground = LoadPicture(paths[2]);
    // Cleared even if a picture failed to load, so later calls return at once and do not try
    // again.
    mImagesPending = 0;
}

// A sequence ends where the next name's begins, and the last one runs to the end of the table.
// First frames 0, 4 and 4 with 10 entries give lengths 4, 0 and 6. Positions that go backwards
// give 0 rather than a negative length.
int KivFile::GetSequenceLength(int nameId) const
{
    if (nameId < 0 || nameId >= mNameCount)
        return 0;
    int first = mNameFirstFrame[nameId];
    int end = nameId >= mNameCount - 1 ? mFrameSequenceCount : mNameFirstFrame[nameId + 1];
    return std::max(end - first, 0);
}

// Wraps k round the sequence in both directions and returns -1 for a name that is unknown or has
// no frames.
std::int16_t KivFile::GetSequenceFrame(int nameId, int k) const
{
    int length = GetSequenceLength(nameId);
    if (length <= 0)
        return -1;
    int position = k % length;
    // The remainder of a negative number is negative or zero in C++: with length 4, k = -1 gives
    // -1, which becomes position 3.
    if (position < 0)
        position += length;
    return mFrameSequence[mNameFirstFrame[nameId] + position];
}

// A frame without a rectangle measures 0, so callers need no check for -1 from GetSequenceFrame.
int KivFile::GetFrameWidth(int frame) const
{
    const FrameRect* rect = GetFrameRect(frame);
    return rect != nullptr ? rect->Width() : 0;
}

int KivFile::GetFrameHeight(int frame) const
{
    const FrameRect* rect = GetFrameRect(frame);
    return rect != nullptr ? rect->Height() : 0;
}

int KivFile::GetFrameX(int frame) const
{
    const FrameRect* rect = GetFrameRect(frame);
    return rect != nullptr ? rect->x1 : 0;
}

int KivFile::GetFrameY(int frame) const
{
    const FrameRect* rect = GetFrameRect(frame);
    return rect != nullptr ? rect->y1 : 0;
}

} // namespace Tesk
