#include "SceneCompiler.h"

#include "ImageLib.h"
#include "KivFileWriter.h"
#include "SheetPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace SceneTool
{

namespace
{

namespace fs = std::filesystem;
using Tesk::ImageLib::Image;

// Frame rectangles are signed 16-bit values.
constexpr int kMaxSheetSize = 32767;

struct Frame
{
    std::shared_ptr<Image> picture;
    PackedRect rect;
};

bool WriteAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

// Adds the frames of every name, each distinct picture once; names get their rectangle indexes.
bool CollectFrames(const SceneDescription& description, std::vector<Frame>& frames,
                   std::vector<std::vector<int>>& sequences, DescriptionError& error)
{
    std::map<std::string, int> byFile;
    for (const NameDescription& name : description.names)
    {
        std::vector<int> sequence;
        if (name.files.empty())
        {
            sequence.push_back(static_cast<int>(frames.size()));
            frames.push_back({nullptr, {name.boxWidth, name.boxHeight, 0, 0}});
        }
        for (const std::string& file : name.files)
        {
            auto known = byFile.find(file);
            if (known != byFile.end())
            {
                sequence.push_back(known->second);
                continue;
            }
            std::shared_ptr<Image> picture(Tesk::ImageLib::ReadPNG(file));
            if (picture == nullptr || picture->GetBits() == nullptr)
            {
                error = {name.line, "cannot read the PNG picture '" + file + "'"};
                return false;
            }
            int index = static_cast<int>(frames.size());
            byFile[file] = index;
            sequence.push_back(index);
            frames.push_back({picture, {picture->GetWidth(), picture->GetHeight(), 0, 0}});
        }
        sequences.push_back(sequence);
    }
    return true;
}

std::unique_ptr<Image> DrawSheet(const std::vector<Frame>& frames, SheetSize size)
{
    auto* bits = new std::uint32_t[static_cast<std::size_t>(size.width) * size.height]();
    auto sheet = std::make_unique<Image>(size.width, size.height, bits);
    for (const Frame& frame : frames)
    {
        if (frame.picture == nullptr)
            continue;
        for (int row = 0; row < frame.rect.height; ++row)
        {
            const std::uint32_t* from =
                frame.picture->GetBits() + static_cast<std::size_t>(row) * frame.rect.width;
            std::copy(from, from + frame.rect.width,
                      bits + static_cast<std::size_t>(frame.rect.y + row) * size.width + frame.rect.x);
        }
    }
    return sheet;
}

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

} // namespace

bool CompileScene(const SceneDescription& description, const std::string& root, DescriptionError& error)
{
    std::vector<Frame> frames;
    std::vector<std::vector<int>> sequences;
    if (!CollectFrames(description, frames, sequences, error))
        return false;

    std::vector<PackedRect> rects;
    for (const Frame& frame : frames)
        rects.push_back(frame.rect);
    SheetSize size = PackSheet(rects);
    if (size.width > kMaxSheetSize || size.height > kMaxSheetSize)
    {
        error = {0, "the frames do not fit a sheet of 32767 x 32767 pixels"};
        return false;
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i].rect = rects[i];

    Tesk::KivFileWriter writer;
    for (const Frame& frame : frames)
    {
        const PackedRect& r = frame.rect;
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
        if (writer.AddObject(ObjectRecord(object, nameIds.at(object.name))) < 0)
        {
            error = {object.line, "more than 32767 objects"};
            return false;
        }
    }

    fs::path folder = fs::path(root) / "Data" / description.scene;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path base = folder / description.scene;
    std::unique_ptr<Image> sheet = DrawSheet(frames, size);
    auto writeFailed = [&error](const fs::path& path) {
        error = {0, "cannot write '" + path.string() + "'"};
        return false;
    };
    if (!WriteAtomically(fs::path(base.string() + ".scr"), writer.ScrBytes()))
        return writeFailed(base.string() + ".scr");
    if (!WriteAtomically(fs::path(base.string() + ".dat"), writer.DatBytes()))
        return writeFailed(base.string() + ".dat");
    if (!Tesk::ImageLib::WritePNG(base.string() + ".png", sheet.get()))
        return writeFailed(base.string() + ".png");
    if (!description.background.empty())
    {
        std::unique_ptr<Image> background(Tesk::ImageLib::ReadPNG(description.background));
        if (background == nullptr)
        {
            error = {0, "cannot read the background picture '" + description.background + "'"};
            return false;
        }
        if (!Tesk::ImageLib::WritePNG(base.string() + "_bg.png", background.get()))
            return writeFailed(base.string() + "_bg.png");
    }
    return true;
}

} // namespace SceneTool
