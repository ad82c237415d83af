// The cut-scene tool: encodes a cut-scene drawn from a description as Ogg Theora, and plays a
// cut-scene headless through the game's player to PNG pictures (see --help).
#include "FramePainter.h"
#include "VideoDescription.h"
#include "VideoPlayback.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Goes to stdout when help was asked for and to stderr after a wrong command line.
void PrintUsage(FILE* out)
{
    std::fprintf(
        out,
        "usage: video encode DESCRIPTION OUT.ogg [PICTURES]\n"
        "       video play [--folder DIR] [--size W H] [--out DIR] NAME SECONDS...\n"
        "encode draws every frame of the description and writes the clip; its pictures are read from\n"
        "PICTURES (by default the description's folder).\n"
        "play plays DIR/Video/NAME.ogg (with NAME.xml, NAME_.ogg) full screen through the\n"
        "game's cut-scene player, headless, with its subtitles in the game's font\n"
        "(DIR/Data/fonts/corvanemedium.txt), and writes NAME_<ms>.png into the --out folder at each "
        "time.\n\n%s",
        VideoTool::VideoDescriptionHelp());
}

// Returns 0 when the clip is in place and 1, with a message on stderr, when a step reports
// failure. Nothing is written to disk until every frame has been encoded.
int Encode(const std::string& input, const std::string& output, const std::string& pictures)
{
    // Binary mode may leave a carriage return at the end of a line; the parser reads with >>,
    // which skips it as white space.
    std::ifstream file(input, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "video: cannot read %s\n", input.c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    VideoTool::VideoDescription description;
    std::string error;
    if (!VideoTool::ParseVideoDescription(text.str(), description, error) ||
        !VideoTool::LoadPictures(description, pictures, error))
    {
        std::fprintf(stderr, "video: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // The demo build encodes every clip on each build.
    description.settings.fastest = true;
    // The settings must be complete by now, including those from the description, because the
    // encoder is opened from them.
    Platform::TheoraEncoder encoder(description.settings);
    if (!encoder.IsOpen())
    {
        std::fprintf(stderr, "video: the encoder refuses these settings\n");
        return 1;
    }
    // The painter keeps a reference to the description, which must outlive it. Each frame's buffer
    // is valid only until the next Frame call, so it goes to the encoder at once.
    VideoTool::FramePainter painter(description);
    for (int k = 0; k < VideoTool::FrameCount(description); ++k)
        encoder.AddFrame(painter.Frame(k).data());
    std::vector<std::uint8_t> clip = encoder.Finish();
    std::filesystem::path target(output);
    // A bare name such as clip.ogg has no parent, so there is no folder to create.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // The clip is written beside its target and renamed once complete, so a failed write leaves an
    // earlier clip untouched.
    std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
        // Closing flushes the buffer, so an error that appears only then, such as a full disk, is
        // caught by the test below. A failed open is caught there too.
        out.close();
        if (!out)
        {
            std::filesystem::remove(temporary);
            std::fprintf(stderr, "video: cannot write %s\n", output.c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, output);
    return 0;
}

// The first argument that is not an option is the name and later ones are times: "play --size 320
// 200 intro 1.5 3" gives a 320 x 200 screen, the name intro and the times 1.5 and 3. Returns 2 for
// a wrong command line and 1 when pictures are missing.
int Play(int argc, char** argv)
{
    VideoTool::PlaybackOptions options;
    for (int i = 2; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument == "--folder" && i + 1 < argc)
            options.folder = argv[++i];
        else if (argument == "--out" && i + 1 < argc)
            options.outFolder = argv[++i];
        else if (argument == "--size" && i + 2 < argc)
        {
            // atoi gives 0 for text that is not a number, which the size check below refuses.
            options.width = std::atoi(argv[++i]);
            options.height = std::atoi(argv[++i]);
        }
        else if (options.name.empty())
            options.name = argument;
        else
            options.seconds.push_back(std::atof(argument.c_str()));
    }
    if (options.name.empty() || options.seconds.empty() || options.width <= 0 || options.height <= 0 ||
        options.width > 4096 || options.height > 4096)
    {
        PrintUsage(stderr);
        return 2;
    }
    std::string error;
    std::vector<std::string> written = VideoTool::PlayToPictures(options, error);
    // Printed before the check, so the pictures that were written are listed even when others are
    // missing.
    for (const std::string& path : written)
        std::printf("%s\n", path.c_str());
    // One path comes back per requested time, so a shorter list means that playback stopped early
    // and error is set.
    if (written.size() != options.seconds.size())
    {
        std::fprintf(stderr, "video: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    // Without a pictures folder the description's own is used: clips/a.txt gives clips, and a.txt
    // gives an empty path, meaning the current folder.
    if (command == "encode" && (argc == 4 || argc == 5))
        return Encode(argv[2], argv[3],
                      argc == 5 ? argv[4] : std::filesystem::path(argv[2]).parent_path().string());
    if (command == "play")
        return Play(argc, argv);
    if (command == "--help" || command == "-h")
    {
        PrintUsage(stdout);
        return 0;
    }
    // Reached with no command, an unknown one, or encode with the wrong number of arguments.
    PrintUsage(stderr);
    return 2;
}
