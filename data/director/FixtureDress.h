// A puzzle fixture dressed in painted pictures. The fixtures keep plain frames so that the puzzle
// tests compile them anywhere; the demo compiles a dressed copy over each: the same objects in the
// same order, places and sizes, drawn from pictures painted to those sizes.
#pragma once

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace DirectorArt
{

struct FixtureObject
{
    std::string name;
    double x = 0;
    double y = 0;
    // The size of its first plain frame (a "solid", a coloured "box" or a "pixels" map), and how
    // many it has.
    int w = 0;
    int h = 0;
    int frames = 0;
    // The rows of a first frame given as a pixel map ('#' set, '.' clear); empty for the others.
    std::vector<std::string> mask;
};

struct Fixture
{
    std::vector<std::string> lines;
    std::vector<FixtureObject> objects;

    const FixtureObject* Find(const std::string& name) const;
};

// Reads a fixture's description; false, with a message, when it cannot be read.
bool ReadFixture(const std::string& path, Fixture& fixture);

// Puts the object of that name at another place in the dressed copy (where the puzzle leaves its
// place to the scene); false, with a message, when there is none.
bool MoveObject(Fixture& fixture, const std::string& name, double x, double y);

// Paints frame `frame` of the object on a canvas of the object's size; false keeps the plain frame.
using PiecePainter = std::function<bool(const FixtureObject& object, int frame, Canvas& canvas)>;

// Writes FOLDER/NAME.txt, the fixture with every painted object's plain frames replaced by its
// pictures in FOLDER/NAME/, and the background (when not null) drawn behind everything. False,
// with a message, when something cannot be written.
bool WriteDressedFixture(const Fixture& fixture, const std::string& folder, const std::string& name,
                         const Canvas* background, const PiecePainter& paint);

// Where the way back stands; the board close-ups' own arrows stand there too.
inline constexpr double kWayBackX = 1220;
inline constexpr double kWayBackY = 50;

// Adds to the written FOLDER/NAME.txt the way back out of a full-screen close-up: the object
// NAV_BACK at (x, y), the top-right corner unless given, which the close-up's NAV_BACK record binds
// to, drawn from PICTURE. A passive one is never clicked itself: it is for a close-up whose puzzle
// would take it for a piece, and stands in the bottom band, which leads back through the record.
// False, with a message, when it cannot be written.
bool AddWayBack(const std::string& folder, const std::string& name, const Canvas& picture,
                double x = kWayBackX, double y = kWayBackY, bool passive = false);

// Dresses the fixture FIXTURES/NAME.txt into FOLDER: the backdrop (when not null) painted on a
// screen-sized picture behind everything, the first frame of each object by `paint`.
bool DressFixture(const std::string& fixtures, const std::string& folder, const char* name,
                  void (*backdrop)(Canvas&), bool (*paint)(const FixtureObject&, Canvas&));

} // namespace DirectorArt
