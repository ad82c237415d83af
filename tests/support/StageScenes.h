#pragma once

#include "KivFileWriter.h"
#include "SceneRoster.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The scenes the game makes for itself at a stage (SceneRoster), whole and without objects, each
// written only where the game folder under root has none: a generated game without them is
// refused where it starts. Ends the program when one cannot be written (benchmarks and fuzz
// targets have no test to fail).
inline void WriteStageScenes(const std::filesystem::path& root, Tesk::SceneStage stage)
{
    const Tesk::KivFileWriter empty;
    const std::vector<std::uint8_t> scr = empty.ScrBytes();
    const std::vector<std::uint8_t> dat = empty.DatBytes();
    for (const Tesk::RosterScene& scene : Tesk::kRosterScenes)
    {
        if (scene.stage != stage)
            continue;
        const std::filesystem::path folder = root / "Data" / scene.name;
        for (const auto* bytes : {&scr, &dat})
        {
            const std::filesystem::path file =
                folder / (std::string(scene.name) + (bytes == &scr ? ".scr" : ".dat"));
            if (std::filesystem::exists(file))
                continue;
            std::filesystem::create_directories(folder);
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes->data()),
                      static_cast<std::streamsize>(bytes->size()));
            if (!out.flush())
            {
                std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
                std::exit(1);
            }
        }
    }
}
