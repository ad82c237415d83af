// The code locks and keypads: the player knows each code from the story's clues (PuzzleCodes
// holds them, as the clue texts do) and turns or presses until the lock shows it.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CBomb.h"
#include "CComputer.h"
#include "CPiano.h"
#include "CSafe1Puzzle.h"
#include "CSafePuzzle.h"
#include "CSuitcasePuzzle.h"
#include "CSwitch.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "SceneObject.h"

#include <cmath>
#include <functional>
#include <string>

namespace PlayThrough
{
namespace
{

bool PressKeys(PuzzleHand& hand, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        if (!ClickObject(hand, key.c_str()))
            return false;
    return true;
}

template <std::size_t N>
std::vector<std::string> DigitNames(const std::array<int, N>& digits, const char* prefix)
{
    std::vector<std::string> names;
    for (int digit : digits)
        names.push_back(prefix + std::to_string(digit));
    return names;
}

bool SolveKeypad(PuzzleHand& hand)
{
    return PressKeys(hand, DigitNames(PuzzleCodes::kKeypad, "b_"));
}

bool SolveBomb(PuzzleHand& hand)
{
    std::vector<std::string> keys = {"reset"};
    std::vector<std::string> code = DigitNames(PuzzleCodes::kBomb, "");
    keys.insert(keys.end(), code.begin(), code.end());
    return Live<CBomb>(hand) != nullptr && PressKeys(hand, keys);
}

bool SolveComputer(PuzzleHand& hand)
{
    std::vector<std::string> keys = {"R"};
    std::vector<std::string> login = DigitNames(PuzzleCodes::kComputerLogin, "");
    keys.insert(keys.end(), login.begin(), login.end());
    keys.push_back("E");
    return Live<CComputer>(hand) != nullptr && PressKeys(hand, keys);
}

// The piano's phrases: each is heard, then played back, until it plays the whole melody itself.
bool SolvePiano(PuzzleHand& hand)
{
    CPiano* piano = Live<CPiano>(hand);
    if (piano == nullptr)
        return false;
    constexpr int kPhrases = 8;
    for (int phrase = 0; phrase < kPhrases && piano->PhraseEnd() >= 0; ++phrase)
    {
        if (!WaitUntil(
                hand, [&] { return !piano->IsDemonstrating(); }, 2000))
            return false;
        for (int note = 0; note <= piano->PhraseEnd(); ++note)
            if (!ClickObject(hand, std::to_string(CPiano::kMelody[note] - 'a' + 1).c_str()))
                return false;
    }
    return piano->PhraseEnd() < 0;
}

// Dials of size positions each, stepped one at a time up or down by a button: each dial takes
// the shorter way to its target. A lock that shows its code already is turned away and back, so
// that it reports once.
template <std::size_t N>
bool TurnDials(PuzzleHand& hand, const std::array<int, N>& dials, const std::array<int, N>& target, int size,
               const std::function<std::string(std::size_t dial, bool up)>& button)
{
    if (dials == target && !ClickObject(hand, button(0, true).c_str()))
        return false;
    for (std::size_t dial = 0; dial < N; ++dial)
        while (dials[dial] != target[dial])
        {
            int up = ((target[dial] - dials[dial]) % size + size) % size;
            if (!ClickObject(hand, button(dial, up <= size / 2).c_str()))
                return false;
        }
    return true;
}

bool SolveSafe(PuzzleHand& hand)
{
    CSafePuzzle* safe = Live<CSafePuzzle>(hand);
    return safe != nullptr &&
           TurnDials(hand, safe->Dials(), PuzzleCodes::kSafe, 10, [](std::size_t dial, bool up) {
               return std::to_string(dial + 1) + (up ? "_up" : "_down");
           });
}

bool SolveLetterSafe(PuzzleHand& hand)
{
    CSafe1Puzzle* safe = Live<CSafe1Puzzle>(hand);
    if (safe == nullptr)
        return false;
    // Only the first five wheels spell the word; the sixth stays where it is.
    std::array<int, 6> word = safe->Wheels();
    for (std::size_t i = 0; i < 5; ++i)
        word[i] = PuzzleCodes::kSafeWord[i];
    return TurnDials(hand, safe->Wheels(), word, 26, [](std::size_t wheel, bool up) {
        return "BUTTON_" + std::to_string(5 - wheel) + (up ? "_1" : "_2");
    });
}

bool SolveSuitcase(PuzzleHand& hand)
{
    CSuitcasePuzzle* suitcase = Live<CSuitcasePuzzle>(hand);
    if (suitcase == nullptr)
        return false;
    auto turn = [&](int dial) {
        Click(hand, FromScene(hand, static_cast<float>(CSuitcasePuzzle::DialX(dial)),
                              static_cast<float>(CSuitcasePuzzle::DialY())));
        return WaitUntil(
            hand, [&] { return suitcase->Timer() <= 0; }, 200);
    };
    // Dials turn only upwards; a lock on its code already goes round once.
    if (suitcase->Shown() == PuzzleCodes::kSuitcase)
        for (int step = 0; step < 9; ++step)
            if (!turn(0))
                return false;
    for (int dial = 0; dial < 3; ++dial)
        for (int step = 0; step < 10 && suitcase->Shown()[static_cast<std::size_t>(dial)] !=
                                            PuzzleCodes::kSuitcase[static_cast<std::size_t>(dial)];
             ++step)
            if (!turn(dial))
                return false;
    return true;
}

// The mirror signs: a click flips a tile and its four neighbours; the fewest clicks that turn
// every tile to its first face are found among all sets of tiles.
bool SolveSwitch(PuzzleHand& hand)
{
    CSwitch* board = Live<CSwitch>(hand);
    if (board == nullptr)
        return false;
    auto flips = [](int tile) {
        int row = tile / CSwitch::kColumns;
        int column = tile % CSwitch::kColumns;
        unsigned mask = 1u << tile;
        if (row > 0)
            mask |= 1u << (tile - CSwitch::kColumns);
        if (row < CSwitch::kRows - 1)
            mask |= 1u << (tile + CSwitch::kColumns);
        if (column > 0)
            mask |= 1u << (tile - 1);
        if (column < CSwitch::kColumns - 1)
            mask |= 1u << (tile + 1);
        return mask;
    };
    unsigned wrong = 0;
    for (int tile = 0; tile < CSwitch::kTiles; ++tile)
        if (board->Target(tile) != 1.0f)
            wrong |= 1u << tile;
    int best = FewestToggles(CSwitch::kTiles, wrong, flips);
    if (best < 0)
        return false;
    auto settled = [&] {
        for (int tile = 0; tile < CSwitch::kTiles; ++tile)
            if (board->Face(tile) != board->Target(tile))
                return false;
        return true;
    };
    for (int tile = 0; tile < CSwitch::kTiles; ++tile)
        if ((best >> tile & 1) != 0)
        {
            if (!WaitUntil(hand, settled, 500) ||
                !ClickObject(hand, (std::to_string(tile + 1) + "_1").c_str()))
                return false;
        }
    return true;
}

bool SolveTvPanel(PuzzleHand& hand)
{
    std::array<int, 3> steps{};
    for (std::size_t dial = 0; dial < steps.size(); ++dial)
    {
        Tesk::SceneObject* object = FindObject(hand, ("DIAL_" + std::to_string(dial + 1)).c_str());
        if (object == nullptr)
            return false;
        int angle = static_cast<int>(std::lround(object->mRotation)) % 360;
        steps[dial] = ((PuzzleCodes::kTvPanelAngles[dial] - angle) / 30 % 12 + 12) % 12;
    }
    // A panel on its signs already turns one dial round.
    if (steps == std::array<int, 3>{})
        steps[0] = 12;
    for (std::size_t dial = 0; dial < steps.size(); ++dial)
        for (int step = 0; step < steps[dial]; ++step)
            if (!ClickObject(hand, ("DIAL_" + std::to_string(dial + 1)).c_str()))
                return false;
    return true;
}

} // namespace

std::vector<SolverEntry> CodeLockSolvers()
{
    return {
        {"keypadlock", &SolveKeypad}, {"bomb", &SolveBomb},     {"computer", &SolveComputer},
        {"piano", &SolvePiano},       {"safe", &SolveSafe},     {"safe1", &SolveLetterSafe},
        {"suitcase", &SolveSuitcase}, {"switch", &SolveSwitch}, {"tvpanel", &SolveTvPanel},
    };
}

} // namespace PlayThrough
