/*
 * Turns a parsed scene description into one packed picture sheet and the binary files that refer
 * to it. The frames are gathered first, placed by PackSheet, entered in a KivFileWriter as
 * rectangles, names and objects, and only then drawn and written. The order of the frame list ties
 * these steps together: name sequences hold positions in it, packed rectangles are copied back by
 * position, and the writer receives them in that same order. CompileScene stops at the first step
 * that fails, with the reason in the error.
 */
#include "SceneCompiler.h"

#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "KivFileWriter.h"
#include "SheetPacker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace SceneTool
{

namespace
{

namespace fs = std::filesystem;
using Tesk::ImageLib::Image;
using Tesk::ImageLib::kMaxImageSide;

// One rectangle of the sheet and the source of its pixels. DrawSheet takes the picture when there
// is one, else the pixels, else the colour. The rectangle holds just a size until PackSheet has
// given it a place.
struct Frame
{
    std::shared_ptr<Image> picture;
    PackedRect rect;
    // The line of the name that brought the frame in.
    int line = 0;
    // A drawn frame: one colour, or its own pixels when it has them.
    std::uint32_t colour = 0;
    // Points into the SceneDescription, which must stay alive and unchanged until the sheet is
    // drawn.
    const std::vector<std::uint32_t>* pixels = nullptr;
};

// hall.png becomes hall.png.tmp in the same folder, so the later rename does not have to move data
// between file systems.
fs::path TemporaryOf(const fs::path& path)
{
    fs::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

// The stream is closed before it is tested: bytes still buffered are written by the close, and a
// full disk may show only there.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Adds the frames of every name, each distinct picture once; names get their rectangle indexes.
bool CollectFrames(const SceneDescription& description, std::vector<Frame>& frames,
                   std::vector<std::vector<int>>& sequences, DescriptionError& error)
{
    // Keyed by the path as spelled in the description. A name with the files a, b, a gets the
    // sequence 0 1 0 and adds two frames.
    std::map<std::string, int> byFile;
    for (const NameDescription& name : description.names)
    {
        std::vector<int> sequence;
        for (const FrameSource& source : name.frames)
        {
            // An empty file name marks a drawn frame. It always gets a rectangle of its own, even
            // when another has the same size and colour.
            if (source.file.empty())
            {
                // The index is taken before the push, so it is the place the new frame lands on.
                sequence.push_back(static_cast<int>(frames.size()));
                frames.push_back({nullptr,
                                  {source.width, source.height, 0, 0},
                                  name.line,
                                  source.colour,
                                  source.pixels.empty() ? nullptr : &source.pixels});
                continue;
            }
            auto known = byFile.find(source.file);
            if (known != byFile.end())
            {
                sequence.push_back(known->second);
                continue;
            }
            std::shared_ptr<Image> picture(Tesk::ImageLib::ReadPNG(source.file));
            if (picture == nullptr || picture->GetBits() == nullptr)
            {
                error = {name.line, "cannot read the PNG picture '" + source.file + "'"};
                return false;
            }
            int index = static_cast<int>(frames.size());
            byFile[source.file] = index;
            sequence.push_back(index);
            frames.push_back({picture, {picture->GetWidth(), picture->GetHeight(), 0, 0}, name.line});
        }
        // One sequence is added for each name, in the order of description.names: CompileScene
        // pairs the two by position.
        sequences.push_back(sequence);
    }
    return true;
}

// Copies each frame to its place on a sheet that starts all clear, so the gaps between frames stay
// transparent. Source rows are read at rect.width pixels each, so packing must leave the width and
// height that CollectFrames set.
std::unique_ptr<Image> DrawSheet(const std::vector<Frame>& frames, SheetSize size)
{
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    auto* bits = new std::uint32_t[count];
    // Cleared and filled in whole blocks: a pixel at a time is most of a compile under the
    // sanitizers.
    std::memset(bits, 0, count * sizeof(std::uint32_t));
    auto sheet = std::make_unique<Image>(size.width, size.height, bits);
    for (const Frame& frame : frames)
    {
        const std::size_t rowBytes = static_cast<std::size_t>(frame.rect.width) * sizeof(std::uint32_t);
        // The pixel index of the frame's top left corner: a frame at x 10, y 2 on a sheet 64 wide
        // starts at 2 * 64 + 10 = 138, and its next row at 202.
        std::uint32_t* first = bits + static_cast<std::size_t>(frame.rect.y) * size.width + frame.rect.x;
        for (int row = 0; row < frame.rect.height; ++row)
        {
            std::uint32_t* line = first + static_cast<std::size_t>(row) * size.width;
            const std::uint32_t* from =
                frame.picture != nullptr
                    ? frame.picture->GetBits() + static_cast<std::size_t>(row) * frame.rect.width
                : frame.pixels != nullptr
                    ? frame.pixels->data() + static_cast<std::size_t>(row) * frame.rect.width
                    : nullptr;
            // A frame of one colour has no source rows: its first row is filled and the later ones
            // are copied from it.
            if (from != nullptr)
                std::memcpy(line, from, rowBytes);
            else if (row == 0)
                std::fill(line, line + frame.rect.width, frame.colour);
            else
                std::memcpy(line, first, rowBytes);
        }
    }
    return sheet;
}

// Targets the tween does not name fall back to the object's own values here, not in the parser, so
// a 'tween' line may stand before the 'at' or 'scale' line it depends on. An object at 800 200
// with just rotation=30 gets the target 800 200 and turns in place.
Tesk::SceneObjectRecord ObjectRecord(const ObjectDescription& object, std::uint16_t nameId)
{
    Tesk::SceneObjectRecord record{.x = object.x,
                                   .y = object.y,
                                   .frame = object.frame,
                                   .scale = object.scale,
                                   .rotation = object.rotation,
                                   .nameId = nameId};
    record.flags = object.flags;
    if (object.tween)
    {
        const TweenDescription& tween = *object.tween;
        record.tween = Tesk::SceneTweenRecord{.startMs = tween.startMs,
                                              .endMs = tween.endMs,
                                              .value = tween.value,
                                              .fadeMs = tween.fadeMs,
                                              .easing = tween.easing,
                                              .targetX = tween.x.value_or(object.x),
                                              .targetY = tween.y.value_or(object.y),
                                              .targetFrame = tween.frame.value_or(object.frame),
                                              .targetScale = tween.scale.value_or(object.scale),
                                              .targetRotation = tween.rotation.value_or(object.rotation)};
    }
    return record;
}

// The files of a scene are one set: all are written under temporary names and renamed only once
// every one is written, pictures first, so that a failure leaves the old set whole.
bool WriteSceneSet(const std::string& base, Image* sheet, Image* background,
                   const Tesk::KivFileWriter& writer, Tesk::ImageLib::PngPacking packing,
                   DescriptionError& error)
{
    // The final path, and a writer that is handed the temporary path when it is called.
    struct SceneFile
    {
        fs::path path;
        std::function<bool(const fs::path&)> write;
    };
    // The closures hold plain pointers to the pictures; the caller keeps these alive until the set
    // is written.
    auto picture = [packing](Image* image) {
        return [image, packing](const fs::path& path) {
            return Tesk::ImageLib::WritePNG(path.string(), image, packing);
        };
    };
    auto bytes = [](std::vector<std::uint8_t> data) {
        return [data = std::move(data)](const fs::path& path) { return WriteBytes(path, data); };
    };
    // The order of this list is also the order of the renames below.
    std::vector<SceneFile> set = {{base + ".png", picture(sheet)}};
    if (background != nullptr)
        set.push_back({base + "_bg.png", picture(background)});
    set.push_back({base + ".dat", bytes(writer.DatBytes())});
    set.push_back({base + ".scr", bytes(writer.ScrBytes())});
    // Errors are ignored because some of the temporaries may not have been written yet, or have
    // been renamed already.
    auto removeTemporaries = [&set]() {
        for (const SceneFile& file : set)
        {
            std::error_code ignored;
            fs::remove(TemporaryOf(file.path), ignored);
        }
    };
    for (const SceneFile& file : set)
    {
        if (!file.write(TemporaryOf(file.path)))
        {
            removeTemporaries();
            error = {0, "cannot write '" + file.path.string() + "'; the scene's files are unchanged"};
            return false;
        }
    }
    for (std::size_t i = 0; i < set.size(); ++i)
    {
        std::error_code ec;
        fs::rename(TemporaryOf(set[i].path), set[i].path, ec);
        if (ec)
        {
            removeTemporaries();
            // When the first rename fails, nothing has been replaced and the message can say so.
            // From the second on, earlier files are already the new ones, so those words are left
            // out.
            error = {0, "cannot replace '" + set[i].path.string() + "': " + ec.message() +
                            (i == 0 ? "; the scene's files are unchanged" : "")};
            return false;
        }
    }
    return true;
}

} // namespace

bool CompileScene(const SceneDescription& description, const std::string& root, DescriptionError& error,
                  Tesk::ImageLib::PngPacking packing)
{
    std::vector<Frame> frames;
    std::vector<std::vector<int>> sequences;
    if (!CollectFrames(description, frames, sequences, error))
        return false;

    // PackSheet works on a plain list of rectangles and places them in it; entry i must still
    // belong to frame i afterwards, as the places are copied back by index.
    std::vector<PackedRect> rects;
    for (const Frame& frame : frames)
        rects.push_back(frame.rect);
    SheetSize size = PackSheet(rects);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i].rect = rects[i];
    // This must come before the rectangles are narrowed to 16 bits: a right or bottom edge within
    // the limit of 16384 fits, a larger one might not.
    if (size.width > kMaxImageSide || size.height > kMaxImageSide)
    {
        // The first name, in the description's order, with a frame beyond the largest picture.
        int line = 0;
        for (const Frame& frame : frames)
            if (frame.rect.x + frame.rect.width > kMaxImageSide ||
                frame.rect.y + frame.rect.height > kMaxImageSide)
                line = line == 0 ? frame.line : std::min(line, frame.line);
        error = {line, "the frames need a sheet of " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) + " pixels; a picture is at most " +
                           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide)};
        return false;
    }

    Tesk::KivFileWriter writer;
    for (const Frame& frame : frames)
    {
        const PackedRect& r = frame.rect;
        // The writer takes left, top, right and bottom, the last two one past the frame: 40 x 20
        // at 10, 2 becomes 10, 2, 50, 22.
        if (writer.AddFrameRect({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                                 static_cast<std::int16_t>(r.x + r.width),
                                 static_cast<std::int16_t>(r.y + r.height)}) < 0)
        {
            error = {0, "more than 32767 frames"};
            return false;
        }
    }
    std::map<std::string, std::uint16_t> nameIds;
    for (std::size_t i = 0; i < description.names.size(); ++i)
    {
        const NameDescription& name = description.names[i];
        int id = writer.AddName(name.name, sequences[i]);
        if (id < 0)
        {
            error = {name.line, "too many names or frames for one scene"};
            return false;
        }
        nameIds[name.name] = static_cast<std::uint16_t>(id);
    }
    for (const ObjectDescription& object : description.objects)
    {
        // Every object's name must be among description.names, as the parser ensures; at() throws
        // for one that is not.
        if (writer.AddObject(ObjectRecord(object, nameIds.at(object.name))) < 0)
        {
            error = {object.line, "more than 32767 objects"};
            return false;
        }
    }

    std::unique_ptr<Image> background;
    if (!description.background.empty())
    {
        // The background is no part of the sheet: it is read here and written out as a picture of
        // its own.
        background.reset(Tesk::ImageLib::ReadPNG(description.background));
        if (background == nullptr)
        {
            error = {0, "cannot read the background picture '" + description.background + "'"};
            return false;
        }
    }
    std::unique_ptr<Image> sheet = DrawSheet(frames, size);

    // The description has been checked and its pictures read by now, so a bad one leaves no empty
    // folder behind.
    fs::path folder = fs::path(root) / "Data" / description.scene;
    std::error_code ec;
    // The error code is not looked at: a folder that could not be made shows as a failed write in
    // WriteSceneSet.
    fs::create_directories(folder, ec);
    return WriteSceneSet((folder / description.scene).string(), sheet.get(), background.get(), writer,
                         packing, error);
}

} // namespace SceneTool
