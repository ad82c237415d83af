#include "BombCloseUp.h"

#include "FixtureDress.h"
#include "GalleryCloseUps.h"
#include "Lettering.h"
#include "Scenery.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace DirectorArt
{

namespace
{

// The puzzle makes every object of its scene invisible and draws only the digits, the clock, the
// messages and the newspaper: the keys, windows and the way back live in the background, each
// where its object stands in the fixture.
constexpr double kPadLeft = 880, kPadTop = 340, kKeyStep = 50, kKey = 40;
const Rgba kLed{255, 70, 50};
const Rgba kLcd{150, 230, 140};
const Rgba kNewsprint{232, 226, 206};

// The key at row and column of the pad: its label and cap colour.
struct PadKey
{
    const char* label;
    Rgba cap;
};

PadKey KeyAt(int row, int col)
{
    static const char* const digits[3][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
    if (row < 3)
        return {digits[row][col], {224, 224, 208}};
    if (col == 0)
        return {"RESET", {220, 60, 50}};
    if (col == 2)
        return {"ENTER", {70, 190, 80}};
    return {"0", {224, 224, 208}};
}

// A key cap of the canvas's size; a pressed one sits lower and darker.
void KeyCap(Canvas& c, const PadKey& key, bool pressed)
{
    const double s = c.Width();
    const Rgba cap = pressed ? Shade(key.cap, 0.75) : key.cap;
    c.RoundRect(0, 0, s, s, 6, Solid(Shade(cap, 0.45)));
    c.RoundRect(2, pressed ? 4 : 1, s - 4, s - 6, 5, Vertical(Shade(cap, 1.1), Shade(cap, 0.8), 0, s));
    const bool word = key.label[1] != '\0';
    Lettering(c, key.label, int(s / 2), word ? int(s / 2) - 5 + (pressed ? 2 : 0) : 7 + (pressed ? 2 : 0),
              word ? 7 : 17, true, kInk, Align::Centre);
}

// Which of the seven segments (top, top right, bottom right, bottom, bottom left, top left,
// middle) each digit lights.
constexpr std::array<const char*, 10> kSegments = {"1111110", "0110000", "1101101", "1111001", "0110011",
                                                   "1011011", "1011111", "1110000", "1111111", "1111011"};

// A seven-segment digit filling the canvas, in the given light, the unlit segments faint.
void SegmentDigit(Canvas& c, int digit, const Rgba& light)
{
    const double w = c.Width(), h = c.Height();
    const double t = std::max(1.4, w / 6);
    const double l = t / 2 + 0.5, r = w - t / 2 - 0.5, top = t / 2 + 0.5, mid = h / 2,
                 bottom = h - t / 2 - 0.5;
    const Pt ends[7][2] = {{{l, top}, {r, top}},       {{r, top}, {r, mid}},    {{r, mid}, {r, bottom}},
                           {{l, bottom}, {r, bottom}}, {{l, mid}, {l, bottom}}, {{l, top}, {l, mid}},
                           {{l, mid}, {r, mid}}};
    const Rgba dim{light.r, light.g, light.b, 40};
    for (int s = 0; s < 7; ++s)
        c.Line(ends[s][0], ends[s][1], t, Solid(kSegments[digit][s] == '1' ? light : dim));
}

// A dark window set into the casing.
void Window(Canvas& c, double x, double y, double w, double h)
{
    c.RoundRect(x - 4, y - 4, w + 8, h + 8, 10, Vertical({130, 136, 118}, {40, 44, 36}, y - 4, y + h + 4));
    c.RoundRect(x, y, w, h, 8, Vertical({14, 10, 10}, {30, 24, 22}, y, y + h));
}

void Background(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, Wood(kOak, 3));
    for (double y = 0; y < 800; y += 160)
        c.Rect(0, y, 1280, 2, Solid(Shade(kDarkOak, 0.6)));
    WarmLight(c, 640, 200, 700, 60);
    // The casing, bolted shut, its wires running to the charges below.
    c.RoundRect(420, 100, 560, 400, 18, Vertical({96, 104, 84}, {62, 68, 54}, 100, 500));
    c.RoundRect(432, 112, 536, 376, 12, Solid({0, 0, 0, 40}));
    for (double x : {444.0, 956.0})
        for (double y : {124.0, 476.0})
            c.Ellipse(x, y, 7, 7, Sphere({150, 156, 140}, x - 2, y - 2, 7));
    for (int stick = 0; stick < 3; ++stick)
    {
        const double x = 470 + stick * 40;
        c.RoundRect(x, 330, 32, 150, 10, Vertical({200, 70, 50}, {130, 40, 30}, 330, 480));
        c.Rect(x, 360, 32, 8, Solid({40, 36, 30}));
        c.Rect(x, 440, 32, 8, Solid({40, 36, 30}));
    }
    c.Line({520, 300}, {486, 340}, 6, Solid({200, 40, 40}));
    c.Line({540, 310}, {526, 340}, 6, Solid({40, 90, 200}));
    c.Line({560, 300}, {566, 340}, 6, Solid({220, 200, 60}));
    // The clock over the code row, the pad beside them.
    Window(c, 520, 118, 240, 64);
    Lettering(c, "TIME LEFT", 640, 186, 9, true, kIvory, Align::Centre);
    Window(c, 580, 232, 240, 56);
    Lettering(c, "CODE", 700, 292, 9, true, kIvory, Align::Centre);
    c.RoundRect(846, 306, 168, 218, 10, Solid({30, 32, 28}));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
        {
            Canvas key(kKey, kKey);
            KeyCap(key, KeyAt(row, col), false);
            Place(c, key, kPadLeft + kKeyStep * col, kPadTop + kKeyStep * row);
        }
    // How the pad is worked, on a brass plate under it.
    c.RoundRect(600, 530, 440, 90, 10, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.55), 530, 620));
    c.RoundRect(606, 536, 428, 78, 8, Solid(Shade(kPlumTop, 0.9)));
    Lettering(c, "Key in the eight digits of the code:", 820, 546, 11, false, kIvory, Align::Centre);
    Lettering(c, "the eighth is checked at once.", 820, 566, 11, false, kIvory, Align::Centre);
    Lettering(c, "RESET or ENTER clears the row.", 820, 586, 11, false, kIvory, Align::Centre);
    Vignette(c, 0.6);
    Canvas back(48, 32);
    BackArrow(back);
    Place(c, back, kWayBackX, kWayBackY);
}

// The clipping that tells where the code is.
void Newspaper(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, h, Solid({0, 0, 0, 0}));
    c.Polygon({{6, 4}, {w - 2, 0}, {w - 6, h - 2}, {2, h}},
              Vertical(kNewsprint, Shade(kNewsprint, 0.88), 0, h));
    const Rgba ink{40, 36, 34};
    int y = 12;
    y += Lettering(c, "THE VELMOOR GAZETTE", int(w / 2), y, 17, true, ink, Align::Centre);
    c.Rect(14, y + 2, w - 28, 2, Solid(ink));
    y += 10;
    y += Lettering(c, "Clockmaker's bomb left ticking", int(w / 2), y, 13, true, ink, Align::Centre) + 6;
    const char* const lines[] = {"The old clockmaker swore that his bomb",
                                 "stops for one code only: the eight digits",
                                 "that stay still on the screen of his",
                                 "computer in the gallery. Log in with his",
                                 "badge number, then read the eight digits",
                                 "row by row, top to bottom, and key them",
                                 "in on the bomb's pad."};
    for (const char* line : lines)
        y += Lettering(c, line, 16, y, 11, false, ink) + 1;
}

bool BombPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    {
        const int digit = name[0] - '0';
        KeyCap(c, digit == 0 ? KeyAt(3, 1) : KeyAt((digit - 1) / 3, (digit - 1) % 3), true);
    }
    else if (name == "reset" || name == "enter")
        KeyCap(c, KeyAt(3, name == "reset" ? 0 : 2), true);
    else if (name.rfind("sm_digit_", 0) == 0 && name != "sm_digit_under")
        SegmentDigit(c, name.back() - '0', kLcd);
    else if (name == "sm_digit_under")
        c.Rect(0, 0, c.Width(), c.Height(), Solid(kLcd));
    else if (name.rfind("digit_", 0) == 0 && name != "digit_divider")
        SegmentDigit(c, name.back() - '0', kLed);
    else if (name == "digit_divider")
    {
        c.Ellipse(c.Width() / 2, c.Height() * 0.3, 2.2, 2.2, Solid(kLed));
        c.Ellipse(c.Width() / 2, c.Height() * 0.7, 2.2, 2.2, Solid(kLed));
    }
    else if (name == "WELLDONE" || name == "HAHAHAHA")
    {
        const bool safe = name == "WELLDONE";
        const Rgba plate = safe ? Rgba{40, 120, 60} : Rgba{150, 30, 30};
        c.RoundRect(0, 0, c.Width(), c.Height(), 10,
                    Vertical(Shade(plate, 1.3), Shade(plate, 0.7), 0, c.Height()));
        Lettering(c, safe ? "DEFUSED" : "HA HA HA", c.Width() / 2, 8, 16, true, kIvory, Align::Centre);
    }
    else if (name == "NEWSPAPER")
        Newspaper(c);
    else
        return false;
    return true;
}

} // namespace

bool DressBombCloseUp(const std::string& fixtures, const std::string& folder)
{
    Fixture fixture;
    if (!ReadFixture(fixtures + "/bomb.txt", fixture))
        return false;
    // The clipping lies on the table left of the bomb, large enough to be read.
    for (FixtureObject& object : fixture.objects)
        if (object.name == "NEWSPAPER")
        {
            object.w = 380;
            object.h = 250;
        }
    if (!MoveObject(fixture, "NEWSPAPER", 210, 330))
        return false;
    Canvas background(1280, 800);
    Background(background);
    return WriteDressedFixture(
        fixture, folder, "bomb", &background,
        [](const FixtureObject& object, int, Canvas& c) { return BombPiece(object, c); });
}

} // namespace DirectorArt
