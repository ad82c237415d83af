/*
 * Turns a plain text fixture into a copy drawn from painted PNGs. ReadFixture keeps each line
 * verbatim and also parses the objects' places, sizes and frame counts; MoveObject may then change
 * a place, and WriteDressedFixture replays the lines, swapping in new positions and picture names.
 * The two lists stay in step only by order: the n-th object line belongs to the n-th entry of
 * objects. AddWayBack appends to the finished text, so it has to come after the writing, which
 * starts the file afresh. DressFixture chains reading, backdrop and writing.
 */
#include "FixtureDress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace DirectorArt
{

namespace
{

// Skips indentation, so it also trims a pixel row; a blank line gives an empty string.
std::string Keyword(const std::string& line)
{
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    return keyword;
}

// An object's name as a file name: a name may hold blanks and a layer's '#'.
std::string FileName(std::string objectName)
{
    for (char& c : objectName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '-';
    return objectName;
}

} // namespace

const FixtureObject* Fixture::Find(const std::string& name) const
{
    // The pointer leads into the objects vector, so adding objects can leave it dangling. With
    // duplicate names the first one wins.
    for (const FixtureObject& object : objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

bool MoveObject(Fixture& fixture, const std::string& name, double x, double y)
{
    for (FixtureObject& object : fixture.objects)
        if (object.name == name)
        {
            // Only the parsed place changes; the stored "at" line keeps the old numbers until
            // WriteDressedFixture replaces it.
            object.x = x;
            object.y = y;
            return true;
        }
    std::fprintf(stderr, "director_assets: the fixture has no %s to move\n", name.c_str());
    return false;
}

bool ReadFixture(const std::string& path, Fixture& fixture)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "director_assets: cannot read %s\n", path.c_str());
        return false;
    }
    // The rows still to come of a pixel map, and whether they belong to an object's first frame.
    int rowsLeft = 0;
    bool keepRows = false;
    for (std::string line; std::getline(in, line);)
    {
        fixture.lines.push_back(line);
        // Rows of a map are consumed before any keyword is looked for, so a row can't be taken for
        // a directive.
        if (rowsLeft > 0)
        {
            --rowsLeft;
            if (keepRows)
                fixture.objects.back().mask.push_back(Keyword(line));
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "object")
        {
            fixture.objects.emplace_back();
            words >> fixture.objects.back().name;
        }
        else if (fixture.objects.empty())
            continue;
        else if (keyword == "at")
            words >> fixture.objects.back().x >> fixture.objects.back().y;
        else if (keyword == "pixels")
        {
            FixtureObject& object = fixture.objects.back();
            int w = 0, h = 0;
            words >> w >> h;
            rowsLeft = std::max(h, 0);
            // Compares the old count, then counts the frame: the first map sets size and mask,
            // later ones only raise the count.
            keepRows = object.frames++ == 0;
            if (keepRows)
            {
                object.w = w;
                object.h = h;
            }
        }
        else if (keyword == "solid" || keyword == "box")
        {
            // A box without a colour holds a text, which stays as it is.
            FixtureObject& object = fixture.objects.back();
            int w = 0, h = 0;
            std::string colour;
            words >> w >> h >> colour;
            // The colour test comes first so that a colourless box isn't counted: "box 200 40"
            // leaves frames at 0, while "box 200 40 red" makes it 1 and sets the size to 200 x 40.
            if (colour.empty() || object.frames++ > 0)
                continue;
            object.w = w;
            object.h = h;
        }
    }
    return true;
}

bool WriteDressedFixture(const Fixture& fixture, const std::string& folder, const std::string& name,
                         const Canvas* background, const PiecePainter& paint)
{
    bool ok = true;
    if (background != nullptr)
        ok = SavePng(*background, folder + "/" + name + "/background.png");
    // Opening an ofstream doesn't create missing directories, so the folder has to exist by now.
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name + ".txt");
    std::size_t index = 0;
    const FixtureObject* object = nullptr;
    // The painted frames of the object being written; empty when it keeps its plain ones.
    std::string pictures;
    bool written = false;
    int pixelRows = 0;
    for (const std::string& line : fixture.lines)
    {
        // Map rows share the fate of their "pixels" line: copied for a plain object, dropped for a
        // painted one.
        if (pixelRows > 0)
        {
            --pixelRows;
            if (pictures.empty())
                out << line << "\n";
            continue;
        }
        const std::string keyword = Keyword(line);
        if (keyword == "object")
        {
            object = &fixture.objects[index++];
            pictures.clear();
            written = false;
            // An object without a sized plain frame has w 0 and is never offered to the painter.
            for (int frame = 0; object->w > 0 && frame < object->frames; ++frame)
            {
                Canvas canvas(object->w, object->h);
                if (!paint(*object, frame, canvas))
                {
                    // One refused frame discards the whole list, so an object is never half
                    // painted; pictures already saved stay on disk.
                    pictures.clear();
                    break;
                }
                const std::string file =
                    name + "/" + FileName(object->name) + "_" + std::to_string(frame) + ".png";
                // SavePng stands left of && so that it still runs after an earlier failure.
                ok = SavePng(canvas, folder + "/" + file) && ok;
                pictures += " " + file;
            }
        }
        // The row count is needed whether this line is copied or replaced, so it is read before
        // that choice.
        if (keyword == "pixels")
        {
            std::istringstream words(line);
            std::string skipped;
            int w = 0;
            words >> skipped >> w >> pixelRows;
        }
        if (keyword == "at" && object != nullptr)
        {
            out << "  at " << object->x << " " << object->y << "\n";
            continue;
        }
        if ((keyword == "solid" || keyword == "box" || keyword == "pixels") && !pictures.empty())
        {
            // One line names every frame, where the first plain one stood.
            if (!written)
                out << "  frames" << pictures << "\n";
            written = true;
            continue;
        }
        out << line << "\n";
        // The background entry goes directly below the "scene" line; without such a line none is
        // written.
        if (keyword == "scene" && background != nullptr)
            out << "background " << name << "/background.png\n";
    }
    if (!out || !ok)
    {
        std::fprintf(stderr, "director_assets: cannot write the dressed %s in %s\n", name.c_str(),
                     folder.c_str());
        return false;
    }
    return true;
}

bool AddWayBack(const std::string& folder, const std::string& name, const Canvas& picture, double x, double y,
                bool passive)
{
    const std::string file = name + "/NAV_BACK_0.png";
    bool ok = SavePng(picture, folder + "/" + file);
    // Append mode keeps the written objects; a second call would add a second NAV_BACK.
    std::ofstream out(folder + "/" + name + ".txt", std::ios::app);
    out << "object NAV_BACK\n  at " << x << " " << y << "\n  frames " << file << "\n";
    if (passive)
        out << "  flags passive\n";
    if (!out || !ok)
    {
        std::fprintf(stderr, "director_assets: cannot add the way back to %s in %s\n", name.c_str(),
                     folder.c_str());
        return false;
    }
    return true;
}

bool DressFixture(const std::string& fixtures, const std::string& folder, const char* name,
                  void (*backdrop)(Canvas&), bool (*paint)(const FixtureObject&, Canvas&))
{
    Fixture fixture;
    if (!ReadFixture(fixtures + "/" + name + ".txt", fixture))
        return false;
    std::unique_ptr<Canvas> background;
    if (backdrop != nullptr)
    {
        background = std::make_unique<Canvas>(1280, 800);
        backdrop(*background);
    }
    // The painter gets no frame number, so an object with three plain frames is painted by three
    // identical calls. A null background leaves the scene without a background entry.
    return WriteDressedFixture(
        fixture, folder, name, background.get(),
        [paint](const FixtureObject& object, int, Canvas& c) { return paint(object, c); });
}

} // namespace DirectorArt
