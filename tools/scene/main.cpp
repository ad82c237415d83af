// The scene compiler: builds a scene's ".scr", ".dat" and sheet picture from a text description
// and one PNG per frame (see --help).
#include "SceneCompiler.h"
#include "SceneDescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The caller picks the stream: requested help goes to stdout, a bad command line to stderr.
void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: scene [--out ROOT] DESCRIPTION\n"
                 "Compiles a scene description and its PNG frames into ROOT/Data/<scene>/<scene>.scr,\n"
                 "<scene>.dat and the sheet <scene>.png (ROOT defaults to the current folder).\n\n%s\n",
                 SceneTool::SceneDescriptionHelp());
}

} // namespace

int main(int argc, char** argv)
{
    std::string root = ".";
    std::string input;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            PrintUsage(stdout);
            return 0;
        }
        // A trailing "--out" without a value fails this test and, as it starts with a dash, ends
        // in the usage error. So does a second description.
        if (argument == "--out" && i + 1 < argc)
            root = argv[++i];
        else if (input.empty() && !argument.starts_with("-"))
            input = argument;
        else
        {
            PrintUsage(stderr);
            return 2;
        }
    }
    if (input.empty())
    {
        PrintUsage(stderr);
        return 2;
    }

    // Binary mode hands the parser the bytes unchanged, line endings included.
    std::ifstream file(input, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "%s: cannot read the description\n", input.c_str());
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();

    SceneTool::SceneDescription description;
    SceneTool::DescriptionError error;
    // File names in the description resolve against its own folder, not the current one; a bare
    // input name gives an empty folder.
    std::string folder = std::filesystem::path(input).parent_path().string();
    // Compilation runs only after a successful parse, so both steps can share one error. Failures
    // here exit with 1, command line mistakes with 2.
    if (!SceneTool::ParseSceneDescription(text.str(), folder, description, error) ||
        !SceneTool::CompileScene(description, root, error))
    {
        if (error.line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", input.c_str(), error.line, error.message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", input.c_str(), error.message.c_str());
        return 1;
    }
    return 0;
}
