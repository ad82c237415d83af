#include "DraggingTestSupport.h"

#include <cmath>
#include <numbers>

void DragTurn(PuzzleDriver& driver, int cx, int cy, int radius, float degrees)
{
    // The pointer's angle as the turning pieces see it grows clockwise from straight up; a piece
    // turns by the angle the pointer has gone back.
    auto point = [&](double angle, int& x, int& y) {
        double radians = angle * std::numbers::pi / 180.0;
        x = cx + static_cast<int>(std::lround(radius * std::sin(radians)));
        y = cy - static_cast<int>(std::lround(radius * std::cos(radians)));
    };
    driver.MouseDown(cx + radius, cy);
    const int steps = 8;
    int x = cx + radius;
    int y = cy;
    for (int i = 1; i <= steps; ++i)
    {
        point(90.0 - degrees * i / steps, x, y);
        driver.MouseMove(x, y);
    }
    driver.MouseUp(x, y);
}

int SoundCount(PuzzleDriver& driver, const std::string& name)
{
    int count = 0;
    for (const std::string& call : driver.Host().CallsStartingWith("sound "))
        count += call == "sound " + name ? 1 : 0;
    return count;
}
