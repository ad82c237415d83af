/*
 * Turns the counts of a finished Run into text without printing it. The summary is one line
 * whatever the outcome, while the failures come as a list whose emptiness means that the seed
 * passed; main makes its exit code from the number of those lines. Both count screens through the
 * same helper, so they agree.
 */
#include "RandomInputReport.h"

namespace RandomInput
{

namespace
{

// The menu is a key of Run::seen but no game screen: menu, hall and attic count as 2.
int GameScreens(const Run& run)
{
    int screens = 0;
    for (const auto& entry : run.seen)
        if (entry.first != "menu")
            ++screens;
    return screens;
}

} // namespace

std::string Summary(std::uint32_t seed, const Run& run)
{
    std::string seen;
    for (const auto& [screen, updates] : run.seen)
        seen += " " + screen + " " + std::to_string(updates);
    return "seed " + std::to_string(seed) + ": " + std::to_string(run.inputs) + " inputs over " +
           std::to_string(run.frames) + " updates (" + std::to_string(run.gameInputs) + " inputs over " +
           std::to_string(run.gameFrames) + " updates in a game, PLAY pressed " + std::to_string(run.plays) +
           " times), " + std::to_string(run.restarts) + " restarts; " + std::to_string(GameScreens(run)) +
           " screens seen (updates each):" + seen + "; longest stretch without an answer " +
           std::to_string(run.still.updates) + " updates from update " + std::to_string(run.still.from) +
           " (" + run.still.where + ")";
}

std::vector<std::string> Failures(std::uint32_t seed, const Setup& setup, const Run& run, int fewestScreens)
{
    std::vector<std::string> failures;
    const std::string name = "FAILED seed " + std::to_string(seed) + ": ";
    // A run cut short as still can also fall short of setup.frames, so the second test is an else:
    // one cause gives one line.
    if (run.stopped)
        failures.push_back(
            name + "the game stopped answering its input at update " + std::to_string(run.still.from) + " (" +
            run.still.where + "): " + std::to_string(run.still.inputs) + " inputs over " +
            std::to_string(run.still.updates) + " updates changed nothing that takes the pointer");
    else if (run.frames < setup.frames)
        failures.push_back(name + "the game stopped taking input after " + std::to_string(run.frames) +
                           " updates");
    // Tested apart from the stops above, so a seed can fail twice.
    const int screens = GameScreens(run);
    if (screens < fewestScreens)
        failures.push_back(name + "the player saw " + std::to_string(screens) +
                           " of the game's screens, fewer than " + std::to_string(fewestScreens));
    return failures;
}

} // namespace RandomInput
