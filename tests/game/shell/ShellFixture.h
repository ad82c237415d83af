#pragma once
// A game tree in a temporary folder (language file, manifest, fonts, pictures, scenes) and a
// headless GameApp whose program folder it is, on a stepped clock.

#include "../../framework/app/HeadlessApp.h"
#include "GameApp.h"
#include "KivFileWriter.h"
#include "TempDir.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ShellTest
{

class GameTree
{
public:
    // Entries of the "variables" element of Data/Lang/Eng/lang.xml.
    void WriteLanguage(const std::string& entries) const;
    // properties/resources.xml: the six fonts (system faces), the title-screen and CORVANE pictures
    // (one colour each); a font id listed in missingFont is left out of "Init".
    void WriteManifest(const std::string& missingFont = "") const;
    void WritePicture(const std::string& pathWithoutExtension, int width, int height,
                      std::uint32_t argb) const;
    // Data/<scene>/<scene>.scr and .dat from the writer.
    void WriteScene(const std::string& scene, const Tesk::KivFileWriter& writer) const;
    // Compiles a scene description of the demo data (data/shell/scenes/<name>.txt) into the tree.
    bool CompileDemoScene(const std::string& name) const;
    // Copies a scene of the demo data as the build made it (Data/<name>/ of the demo tree): for
    // scenes whose pictures are drawn by the demo's builders.
    bool CopyBuiltScene(const std::string& name) const;
    std::string Path() const { return mDir.Path(); }

    TeskTest::TempDir mDir;
};

// A GameApp over a tree, constructed on the headless backend; Init is left to the test.
struct HeadlessGame
{
    explicit HeadlessGame(const GameTree& tree);
    ~HeadlessGame();

    TeskTest::HeadlessBackend backend;
    std::string previousFolder;
    std::unique_ptr<Tesk::GameApp> app;
};

} // namespace ShellTest
