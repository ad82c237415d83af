/*
 * Reads the text form of a scene into a SceneDescription. ParseSceneDescription numbers the lines,
 * drops comments and splits the others into words for a single Parser, which fills the description
 * as it goes; statements about an object act on the last one started. The rows of a 'pixels' frame
 * take another path, unsplit, until their number is reached. Errors come back as text, an empty
 * string meaning success, and the first one ends the parse. Rules that need the whole file, such
 * as frame numbers within their sequence, wait for Finish.
 */
#include "SceneDescription.h"

#include "KivFileWriter.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

namespace SceneTool
{

namespace
{

// Counted in bytes, with any layer prefix. This limit and the next are also spelled out as numbers
// in the help and in the error messages, so they have to be changed together.
constexpr std::size_t kMaxNameLength = 32;
constexpr int kMaxDrawnSide = 4096;
// The colour of a '#' of a pixel map.
constexpr std::uint32_t kPixelBlue = 0xFF0000FFu;

// States the parser's rules again for the user: a new statement, key, flag or limit has to be
// added here by hand. The sections on names describe behaviour in the game; the parser gives no
// prefix a meaning and checks none.
const char* const kHelp = R"(DESCRIPTION FORMAT
One statement per line, words separated by blanks; a line whose first word starts with
'#' is a comment (an object's name after 'object' may start with '#': see layers).

  scene NAME             the scene (once, first): output goes to ROOT/Data/NAME/
  background FILE        optional PNG written as NAME_bg.png, drawn behind everything
  object NAME            starts an object; objects are drawn in file order, the last on
                         top. NAME is 1 to 32 bytes, layer prefix included; objects may
                         share a name (they share its frames). A NAME of several words
                         keeps them one blank apart ("OK_Unpressed copy").
    at X Y               centre in scene pixels (default 0 0)
    frames FILE...       the PNG pictures of NAME's frame sequence; given once per name
    box W H [RRGGBBAA]   one W x H frame (1 to 4096) of one colour instead of pictures,
                         transparent without a colour (text objects)
    solid W H RRGGBBAA   adds a W x H frame of one colour to NAME's sequence
    pixels W H           adds a W x H frame drawn by the next H lines, W characters
                         each: '#' opaque blue, '.' clear (maps a puzzle reads)
                         ('frames' and 'box' come first; 'solid' and 'pixels' may
                         follow 'frames' and each other, never a box)
    frame K              position in the frame sequence, from 0 (default 0)
    scale P              percent (default 100)
    rotation D           degrees (default 0)
    flags WORD...        animate (10 frames a second through the sequence), passive,
                         fading-out, moving-home, fading-in, or a number 0..255 without
                         0x04 (a 'tween' line sets that bit)
    tween KEY=VALUE...   start= end= fade= (milliseconds, start not after end),
                         value= (kept, not used by the scenes), easing=NAME (at most 255
                         bytes; "exp" eases the rotation, anything else is linear),
                         x= y= frame= scale= rotation= (targets; default: the object's)

Numbers are decimal integers (16-bit for positions, frames, scale and rotation). FILE
paths are relative to the description's folder. Each distinct picture becomes one frame
rectangle of the packed sheet NAME.png, which may be at most 16384 x 16384 pixels. The
sheet, NAME.scr, NAME.dat (and NAME_bg.png) are replaced together or not at all.

TWEENS
A tween moves the object from its own place, scale, rotation and frame to the targets
between start and end, fading in and out over 'fade'. Its clock does not run by itself:
it stands at 0 until a script starts it, so an object whose tween starts after 0 is not
drawn before then, and one starting at 0 shows its start pose (invisible when it fades
in). An object nesting a scene (KIV_) passes its tween's clock to the nested scene's
tweens, and gets a tween over the nested scene's whole length when it has none.

NAMES THAT GIVE OBJECTS BEHAVIOUR
Prefixes match at the start of the name in any letter case, unless marked exact or
case-sensitive.
Layer prefix, removed before every other rule and every lookup by name:
  #N...      layer N (0 to 3): moves with that layer's horizontal scroll
  #zN[D]...  layer N; each corner scrolls between layers 3 and 0 by its distance from
             the screen's middle row (an optional digit D is kept as its depth)
  #vNL...    layer N, its corners nearer the screen's middle column on layer L
Clicks and decoration:
  STATIC...  passive: never clicked; where fully opaque it hides what lies behind from
             clicks. Any other plain name is a click target, labelled with its name in
             lower case (first letter capital), '_' as blanks, cut before the first
             digit, or with the game text of that label.
Effect kinds (most also make the object passive; a later entry wins, so EFFECT_FOG_WATER
is water, EFFECT_HANG_LIGHT a hanging light, EFFECT_FIREPLACE not a fire):
  EFFECT_CLICK_ROTATE  EFFECT_MOVING_LEAF  EFFECT_CLOTH  GRASS_  EFFECT_FLY  EFFECT_WAVE
  EFFECT_STEAM  SPARKLE  EFFECT_SMOKE  EFFECT_RAINFALL  EFFECT_AREASMOKE  EFFECT_WATER
  EFFECT_RAINDROP  EFFECT_AREARAIN  EFFECT_SMALL_RIPPLE  EFFECT_FOG  EFFECT_CLOUD
  EFFECT_SKY  EFFECT_VWATER  EFFECT_WATERFALL  EFFECT_FOG_WATER  EFFECT_LILY  EFFECT_DUST
  EFFECT_FIXTURE  EFFECT_HANG  EFFECT_WEB  EFFECT_HANG_LIGHT  EFFECT_HANG_RANDOM
  EFFECT_AREADUST  LIGHTING  EFFECT_TREE  EFFECT_RLEAF  EFFECT_DARK  EFFECT_LEAF  PALM
  (only with the passive flag)  EFFECT_GULL  EFFECT_TALK  EFFECT_GHOST_TALK  EFFECT_MORPH
  EFFECT_AURORA  EFFECT_SNOWDUST  EFFECT_DROP  EFFECT_DRIP  EFFECT_FLASHLIGHT  EFFECT_UV
  EFFECT_STAR  EFFECT_RANDOM_BLINK  EFFECT_FLARE  EFFECT_GLOW  VIDEO_<video>
  EFFECT_LAMP  EFFECT_LIGHT (not exactly EFFECT_LIGHTNING)  EFFECT_FIREPLACE  EFFECT_FIRE
  EFFECT_STUCCO  EFFECT_FLAME  EFFECT_GODRAYS  GOD_RAYS
  BUTTERFLY_1_1 to BUTTERFLY_5_1 (exact; BUTTERFLY_n_2 holds the other wing frame, and
  every other BUTTERFLY name is hidden)
  FISHERMAN, GENDARME, STABLEMAN, BOTANIST (exact): people who sway
Nested scenes:
  KIV_<scene>  (case-sensitive) draws the scene Data/<scene>/ at the object's place
             instead of a sprite (the name from its fifth character; a plain folder
             name). At most 4 scenes deep, the outer one included, and 64 nested
             scenes in one load; further ones are left out.
Companions, found by the name without layer prefix:
  ITEM_<name>          the item picture of object <name>
  EFFECT_FIRE_<name>, EFFECT_FLAME_<name>   the fire of object <name>
  MASK_<name>          hidden; clicks on <name> test the mask's pixels instead
  <name>_Shadow        passive and never clicked; shown and hidden with <name>
Parts placed by the player:
  PART_<X>, target_<X> and <X>: <X> is hidden at load and appears on target_<X> when
  the player places the part; objects named anim_PART_<X>... with a tween are hidden
  (a script plays them then) and fade out at their end; the one ending last then shows
  <X>, hides target_<X> and plays the sound put/<X> (put/default when that is missing).
Text objects (case-sensitive; they need a 'box', and the text is centred in it and
wrapped to its width):
  _TEXT...   the game text named by the name without its '_', white, large when the
             sixth character is '2', else medium
  !F<id>, $F<id>   the game text <id>, in black (255 minus the object's colour); F picks
             the font: 1 diary, 2 medium, 3 large, other small. A '%' in the text
             becomes the player's name.

WORKED EXAMPLE
Save the lines between the markers as hall.txt and run: scene --out . hall.txt
It needs no other file and writes Data/hall/hall.png, hall.scr and hall.dat.
--- hall.txt ---
# A hall: a wall, a door with a click mask, a key with its shadow, a clock that
# swings when a script starts its tween, and the game text TEXT2HALL_TITLE.
scene hall
object STATIC_WALL
  at 512 384
  box 1024 768 303040FF
object #1DOOR
  at 300 400
  box 120 240 805020FF
object MASK_DOOR
  at 300 400
  box 120 260 FFFFFFFF
object KEY_Shadow
  at 704 606
  box 40 20 00000080
object KEY
  at 700 600
  box 40 20 E0C020FF
object CLOCK
  at 800 200
  box 60 60 C0C0C0FF
  tween start=0 end=2000 rotation=30 easing=exp
object _TEXT2HALL_TITLE
  at 512 40
  box 400 40
--- end of hall.txt ---)";

// Reads into a long long first, so that the range of T can be tested before narrowing: 40000 is
// refused for a 16-bit field instead of wrapping to a negative number. The whole word must be used
// up, so '12px' fails, and so does '+5', as from_chars takes no plus sign. On failure out is
// untouched.
template <typename T> bool ParseNumber(const std::string& word, T& out)
{
    long long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

// Moves the alpha byte from the end to the front: 303040FF becomes 0xFF303040, and 00000080
// becomes 0x80000000, a half clear black. Exactly eight digits are required, because a shorter
// word would still be a valid number but with its channels shifted.
bool ParseColour(const std::string& word, std::uint32_t& argb)
{
    std::uint32_t rgba = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), rgba, 16);
    if (word.size() != 8 || ec != std::errc() || end != word.data() + word.size())
        return false;
    argb = (rgba >> 8) | (rgba << 24);
    return true;
}

// Holds the state between lines: which names are known, and how many pixel rows are due. It writes
// straight into the caller's description, which must outlive it and is left half filled when a
// line fails.
class Parser
{
public:
    Parser(const std::string& baseFolder, SceneDescription& out) : mBase(baseFolder), mOut(out) {}

    // Empty string when the line is fine, else the error message.
    std::string Line(int number, const std::vector<std::string>& words);
    // Checks that need the whole file; sets errorLine.
    std::string Finish(int& errorLine);
    // The rows of a 'pixels' frame still to come; they are read as rows, not as statements.
    bool WantsPixelRow() const { return mPixelRowsLeft > 0; }
    std::string PixelRow(const std::string& line);

private:
    std::string mBase;
    SceneDescription& mOut;
    // From an object's name to its place in mOut.names. Objects of one name share that entry, and
    // with it their frames.
    std::map<std::string, std::size_t> mNameIndex;
    // Set by a 'pixels' statement to the frame's height and counted down by PixelRow; while it is
    // above 0 no statement is read.
    int mPixelRowsLeft = 0;

    // The pointer is into a vector, so it is good only until the next 'object' line adds to it.
    ObjectDescription* Current() { return mOut.objects.empty() ? nullptr : &mOut.objects.back(); }
    // Needs an object to have been started. The lookup then always succeeds, as Line enters the
    // name before it adds the object.
    NameDescription& CurrentName() { return mOut.names[mNameIndex.at(mOut.objects.back().name)]; }
    // An absolute file path replaces the base folder instead of being joined to it.
    std::string Path(const std::string& file) const { return (std::filesystem::path(mBase) / file).string(); }
    std::string Tween(int number, const std::vector<std::string>& words);
    std::string Flags(const std::vector<std::string>& words);
};

// The count leaves out the keyword itself: 'at 5 6' is three words and two values.
std::string Expect(const std::vector<std::string>& words, std::size_t count)
{
    if (words.size() != count + 1)
        return "'" + words[0] + "' takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s");
    return {};
}

// The width and height words of a drawn frame.
std::string FrameSize(const std::vector<std::string>& words, FrameSource& frame)
{
    // Reads words 1 and 2 unchecked: each caller makes sure of the number of words first.
    if (!ParseNumber(words[1], frame.width) || !ParseNumber(words[2], frame.height) || frame.width <= 0 ||
        frame.height <= 0 || frame.width > kMaxDrawnSide || frame.height > kMaxDrawnSide)
        return "a drawn frame needs a width and height from 1 to 4096";
    return {};
}

// Wraps ParseNumber's yes or no in a message that names the keyword, or the key of a tween.
template <typename T> std::string Number(const std::string& keyword, const std::string& word, T& out)
{
    if (!ParseNumber(word, out))
        return "bad number '" + word + "' for '" + keyword + "'";
    return {};
}

// Handles the statements in layers: 'scene' first, then those that need just a scene, then those
// that need an object. The order of the tests is what enforces the order in the file. The caller
// never passes an empty list of words, so words[0] exists.
std::string Parser::Line(int number, const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    if (keyword == "scene")
    {
        if (!mOut.scene.empty())
            return "the scene is named twice";
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        // The name becomes a folder under Data and also the stem of the file names, so a separator
        // or a dot folder would lead the output elsewhere.
        if (words[1].find_first_of("/\\") != std::string::npos || words[1] == "." || words[1] == "..")
            return "a scene name cannot hold a path";
        mOut.scene = words[1];
        return {};
    }
    if (mOut.scene.empty())
        return "the first statement must be 'scene NAME'";
    if (keyword == "background")
    {
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        mOut.background = Path(words[1]);
        return {};
    }
    if (keyword == "object")
    {
        // With the name missing, Expect is sure to fail, and is called just for its message.
        if (words.size() < 2)
            return Expect(words, 1);
        // A name of several words keeps them, one blank apart.
        std::string name = words[1];
        // The line was split at blanks, so any run of them inside the name has shrunk to one.
        for (std::size_t i = 2; i < words.size(); ++i)
            name += " " + words[i];
        if (name.size() > kMaxNameLength)
            return "object name '" + name + "' is longer than 32 bytes";
        // A repeated name adds an object but no second name entry. The line kept here is that of
        // the first 'object' statement, until a frame statement replaces it.
        if (!mNameIndex.contains(name))
        {
            mNameIndex[name] = mOut.names.size();
            mOut.names.push_back({name, number, {}, false});
        }
        ObjectDescription object;
        object.line = number;
        object.frameLine = number;
        object.name = name;
        mOut.objects.push_back(object);
        return {};
    }
    ObjectDescription* object = Current();
    if (object == nullptr)
        return "'" + keyword + "' outside an object";
    if (keyword == "at")
    {
        if (std::string e = Expect(words, 2); !e.empty())
            return e;
        if (std::string e = Number(keyword, words[1], object->x); !e.empty())
            return e;
        return Number(keyword, words[2], object->y);
    }
    if (keyword == "frame" || keyword == "scale" || keyword == "rotation")
    {
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        // Kept because the frame number can be checked only in Finish, long after this line has
        // gone by.
        if (keyword == "frame")
            object->frameLine = number;
        std::int16_t& field = keyword == "frame"   ? object->frame
                              : keyword == "scale" ? object->scale
                                                   : object->rotation;
        return Number(keyword, words[1], field);
    }
    if (keyword == "frames" || keyword == "box")
    {
        NameDescription& name = CurrentName();
        // Looks at the shared entry, so a second object of the same name cannot give 'frames' or
        // 'box' again. This also refuses them after 'solid' or 'pixels'.
        if (!name.frames.empty())
            return "the frames of '" + name.name + "' were given before";
        // From here on, errors about the name's pictures point at this line instead of the
        // 'object' line.
        name.line = number;
        if (keyword == "box")
        {
            if (words.size() != 3 && words.size() != 4)
                return "'box' takes a width, a height and an optional colour";
            FrameSource frame;
            if (std::string e = FrameSize(words, frame); !e.empty())
                return e;
            if (words.size() == 4 && !ParseColour(words[3], frame.colour))
                return "a box colour is RRGGBBAA in hexadecimal, not '" + words[3] + "'";
            name.frames.push_back(frame);
            // Closes the sequence: 'solid' and 'pixels' test this and refuse to add to a box.
            name.isBox = true;
            return {};
        }
        if (words.size() < 2)
            return "'frames' needs at least one file";
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            FrameSource frame;
            frame.file = Path(words[i]);
            name.frames.push_back(frame);
        }
        return {};
    }
    if (keyword == "solid" || keyword == "pixels")
    {
        NameDescription& name = CurrentName();
        if (name.isBox)
            return "a box is the only frame of '" + name.name + "'";
        // Only the first frame statement moves the line; frames added after 'frames' leave it
        // where it was.
        if (name.frames.empty())
            name.line = number;
        FrameSource frame;
        if (keyword == "solid")
        {
            if (words.size() != 4)
                return "'solid' takes a width, a height and a colour";
            if (std::string e = FrameSize(words, frame); !e.empty())
                return e;
            if (!ParseColour(words[3], frame.colour))
                return "a solid colour is RRGGBBAA in hexadecimal, not '" + words[3] + "'";
            name.frames.push_back(frame);
            return {};
        }
        if (std::string e = Expect(words, 2); !e.empty())
            return e;
        if (std::string e = FrameSize(words, frame); !e.empty())
            return e;
        frame.pixels.reserve(static_cast<std::size_t>(frame.width) * frame.height);
        name.frames.push_back(frame);
        // From the next line on, the text goes to PixelRow. The height is at least 1 here, so at
        // least one row is always awaited.
        mPixelRowsLeft = frame.height;
        return {};
    }
    if (keyword == "flags")
        return Flags(words);
    if (keyword == "tween")
        return Tween(number, words);
    return "unknown statement '" + keyword + "'";
}

// Adds one row to the frame that the 'pixels' statement appended last. Rows are stored one after
// another, top first: 'pixels 3 2' followed by '#..' and '.##' gives six values, blue at 0, 4 and
// 5. DrawSheet depends on each row having exactly the frame's width.
std::string Parser::PixelRow(const std::string& line)
{
    FrameSource& frame = CurrentName().frames.back();
    std::size_t first = line.find_first_not_of(" \t\r");
    std::size_t last = line.find_last_not_of(" \t\r");
    // Blanks around a row, and the carriage return that a Windows line ending leaves behind, do
    // not count towards its width. A blank line becomes an empty row and is refused, as a frame is
    // at least 1 wide.
    std::string row = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (row.size() != static_cast<std::size_t>(frame.width))
        return "a pixel row needs " + std::to_string(frame.width) + " characters, not " +
               std::to_string(row.size());
    for (char c : row)
    {
        if (c != '#' && c != '.')
            return std::string("a pixel row holds only '#' (blue) and '.' (clear), not '") + c + "'";
        frame.pixels.push_back(c == '#' ? kPixelBlue : 0u);
    }
    --mPixelRowsLeft;
    return {};
}

// Joins names and numbers into one byte: 'animate passive' gives 0x03 and 'passive 32' gives 0x22.
// The result replaces what an earlier 'flags' line of the same object set.
std::string Parser::Flags(const std::vector<std::string>& words)
{
    static const std::map<std::string, int> kNames = {{"animate", 0x01},
                                                      {"passive", 0x02},
                                                      {"fading-out", 0x20},
                                                      {"moving-home", 0x40},
                                                      {"fading-in", 0x80}};
    if (words.size() < 2)
        return "'flags' needs at least one flag";
    int flags = 0;
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        auto it = kNames.find(words[i]);
        int value = 0;
        if (it != kNames.end())
            value = it->second;
        else if (!ParseNumber(words[i], value) || value < 0 || value > 255)
            return "unknown flag '" + words[i] + "'";
        // Tests the bit and not the value, so that 5 and 6 are refused just as 4 is.
        if (value & 0x04)
            return "flag 0x04 is set by a 'tween' line, not by 'flags'";
        flags |= value;
    }
    Current()->flags = static_cast<std::uint8_t>(flags);
    return {};
}

// Builds the tween apart and stores it only when all of its keys are good. Keys may come in any
// order, and of a repeated key the last one counts.
std::string Parser::Tween(int number, const std::vector<std::string>& words)
{
    ObjectDescription* object = Current();
    if (object->tween)
        return "the object has a tween already";
    TweenDescription tween;
    tween.line = number;
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        // Splits at the first '=', so an easing name may itself hold one.
        std::size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return "tween values are KEY=VALUE, not '" + words[i] + "'";
        std::string key = words[i].substr(0, equals);
        std::string value = words[i].substr(equals + 1);
        std::string e;
        std::int16_t target = 0;
        if (key == "start")
            e = Number(key, value, tween.startMs);
        else if (key == "end")
            e = Number(key, value, tween.endMs);
        else if (key == "fade")
            e = Number(key, value, tween.fadeMs);
        else if (key == "value")
            e = Number(key, value, tween.value);
        else if (key == "easing")
            tween.easing = value;
        else if (key == "x" || key == "y" || key == "frame" || key == "scale" || key == "rotation")
        {
            e = Number(key, value, target);
            // The targets are optional, so that a target of 0 differs from one not given: 'x=0'
            // moves the object to 0, while without x it keeps its own place.
            std::optional<std::int16_t>& field = key == "x"       ? tween.x
                                                 : key == "y"     ? tween.y
                                                 : key == "frame" ? tween.frame
                                                 : key == "scale" ? tween.scale
                                                                  : tween.rotation;
            field = target;
        }
        else
            e = "unknown tween key '" + key + "'";
        if (!e.empty())
            return e;
    }
    // Compared after the loop, because 'end' may stand before 'start'. Equal times are accepted.
    if (tween.startMs > tween.endMs)
        return "the tween starts (" + std::to_string(tween.startMs) + ") after its end (" +
               std::to_string(tween.endMs) + ")";
    if (tween.easing.size() > Tesk::KivFileWriter::kMaxEasingLength)
        return "the easing name is longer than " + std::to_string(Tesk::KivFileWriter::kMaxEasingLength) +
               " bytes";
    object->tween = tween;
    return {};
}

// Frames can be added under any later object of the same name, so neither a missing sequence nor a
// frame number out of range is certain before the end of the file. The caller's errorLine is left
// as it was when no scene is named, as there is no line to point at.
std::string Parser::Finish(int& errorLine)
{
    if (mOut.scene.empty())
        return "the description names no scene";
    for (const NameDescription& name : mOut.names)
    {
        if (name.frames.empty())
        {
            errorLine = name.line;
            return "object '" + name.name + "' has no 'frames' or 'box'";
        }
    }
    for (const ObjectDescription& object : mOut.objects)
    {
        // The count is never 0 here, as the loop above has turned away names without frames. With
        // three frames, 0 to 2 pass and 3 is refused.
        int count = mOut.names[mNameIndex.at(object.name)].FrameCount();
        auto outside = [count](int frame) { return frame < 0 || frame >= count; };
        std::string range =
            " outside the frames 0 to " + std::to_string(count - 1) + " of '" + object.name + "'";
        if (outside(object.frame))
        {
            errorLine = object.frameLine;
            return "frame " + std::to_string(object.frame) + range;
        }
        // A tween without a frame target ends on the object's own frame, which has just been
        // checked.
        if (object.tween && object.tween->frame && outside(*object.tween->frame))
        {
            errorLine = object.tween->line;
            return "tween frame " + std::to_string(*object.tween->frame) + range;
        }
    }
    return {};
}

} // namespace

bool ParseSceneDescription(const std::string& text, const std::string& baseFolder, SceneDescription& out,
                           DescriptionError& error)
{
    // Starts from an empty description, so nothing of an earlier parse stays in it.
    out = SceneDescription();
    Parser parser(baseFolder, out);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // Must come before the test for comments: a row such as '##.' starts with '#' and would be
        // skipped as one.
        if (parser.WantsPixelRow())
        {
            if (std::string message = parser.PixelRow(line); !message.empty())
            {
                error = {number, message};
                return false;
            }
            continue;
        }
        std::istringstream stream(line);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        // Looks at the first word alone, so 'object #1DOOR' is still a statement.
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string message = parser.Line(number, words);
        if (!message.empty())
        {
            error = {number, message};
            return false;
        }
    }
    // Without this test a frame could hold fewer pixels than its width times height, and DrawSheet
    // would read beyond them.
    if (parser.WantsPixelRow())
    {
        error = {number, "the file ends inside the rows of a 'pixels' frame"};
        return false;
    }
    // Stays 0 when Finish finds an error that belongs to no line.
    int errorLine = 0;
    std::string message = parser.Finish(errorLine);
    if (!message.empty())
    {
        error = {errorLine, message};
        return false;
    }
    return true;
}

const char* SceneDescriptionHelp()
{
    return kHelp;
}

} // namespace SceneTool
