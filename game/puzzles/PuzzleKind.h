#pragma once

// The kind codes the puzzle constructors store in mID. Nothing compares them; they are kept as
// the saved-game and debugging views of a listener expect them.
enum PuzzleKind
{
    kPuzzleBug = 1000,
    kPuzzleGeneric = 1001,
    kPuzzleSafe1 = 1002,
    kPuzzleBeetle = 1003,
    kPuzzleLock = 1004,
    kPuzzleSokoban = 1005,
    kPuzzleMaze = 1006,
    kPuzzleGears = 1007,
    kPuzzleFlowers = 1008,
    kPuzzleDoorBoard = 1010,
    kPuzzleRing = 1011,
    kPuzzleTvPanel = 1201,
};
