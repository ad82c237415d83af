#pragma once

#include "PuzzleDriver.h"

#include <string>

// Turns the piece centred at (cx, cy) by degrees (clockwise on screen) with a drag: pressed at
// radius to the right of the centre, moved round the circle in steps and released.
void DragTurn(PuzzleDriver& driver, int cx, int cy, int radius, float degrees);

// The number of times a sound was played so far.
int SoundCount(PuzzleDriver& driver, const std::string& name);
