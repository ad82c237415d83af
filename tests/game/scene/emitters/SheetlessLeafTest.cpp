/*
 * Checks how a leaf object drops leaves when its scene has no sheet and its shape must come from
 * the object's own picture. SheetlessGrove writes a small scene to a temporary folder and makes
 * that the current directory; a KivFile then loads it by name, and BlowOnce runs one update in
 * which a leaf may fall. The tests differ in the picture on disk: opaque, nearly transparent, or
 * missing at first and added later. The grove must be created before the scene, which looks for
 * its files from the current directory.
 */
#include "ClassicRandom.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneObjectKind.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps bytes that look like line ends from being translated on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Data/grove/ holds one EFFECT_LEAF object (frame 10 x 20 at (100, 50)) and no sheet; the
// object's own picture is written when pictureArgb is given.
class SheetlessGrove
{
public:
    TeskTest::TempDir mDir;
    // Read before the constructor body changes the directory, so it still holds the one to return
    // to.
    std::filesystem::path mPrevious = std::filesystem::current_path();

    explicit SheetlessGrove(const std::uint32_t* pictureArgb)
    {
        KivFileWriter writer;
        int frame = writer.AddFrameRect({0, 0, 10, 20});
        SceneObjectRecord record;
        record.x = 100;
        record.y = 50;
        record.nameId = static_cast<std::uint16_t>(writer.AddName("#1EFFECT_LEAF", {frame}));
        writer.AddObject(record);
        std::filesystem::path folder = std::filesystem::path(mDir.Path()) / "Data" / "grove";
        std::filesystem::create_directories(folder);
        WriteBytes(folder / "grove.scr", writer.ScrBytes());
        WriteBytes(folder / "grove.dat", writer.DatBytes());
        if (pictureArgb != nullptr)
        {
            // EXPECT is used because ASSERT contains a return that a constructor does not accept.
            EXPECT_TRUE(TeskTest::WriteFilledPng(folder / "#1EFFECT_LEAF.png", 10, 20, *pictureArgb));
        }
        std::filesystem::current_path(mDir.Path());
    }
    // The body of a destructor runs before the members are destroyed, so the process has left the
    // temporary folder by the time mDir goes; Windows refuses to remove a current directory.
    ~SheetlessGrove() { std::filesystem::current_path(mPrevious); }
};

// One update in a wind that lets a leaf fall (n = 4) once the object's timer runs out.
void BlowOnce(KivFile& scene)
{
    // Seed and time are set on each call, so a second call meets the same random numbers and the
    // same wind as the first.
    SeedClassicRand(3);
    scene.mTime = 10;
    scene.Update(1);
}

} // namespace

TEST(SheetlessLeafTest, OwnPictureIsLoadedThenSampledForTheLeaf)
{
    const std::uint32_t opaque = 0xFF208020u;
    SheetlessGrove grove(&opaque);
    TeskAppBase app;
    KivFile scene(&app, "grove", false);
    ASSERT_EQ(scene.mObjects.size(), 1u);
    SceneObject& object = *scene.mObjects[0];
    ASSERT_EQ(object.mKind, KIND_LEAF);
    ASSERT_NE(scene.mLeafEmitter, nullptr);
    ASSERT_EQ(scene.mSheet, nullptr);
    // Loading the scene does not load the object's picture; that waits until a leaf needs it.
    ASSERT_EQ(object.mImage, nullptr);

    BlowOnce(scene);
    ASSERT_NE(object.mImage, nullptr);
    EXPECT_EQ(object.mImage->GetWidth(), 10);
    ASSERT_EQ(scene.mLeafEmitter->mParticles.size(), 1u);
    const Particle& leaf = scene.mLeafEmitter->mParticles[0];
    EXPECT_TRUE(leaf.mSway);
    EXPECT_EQ(leaf.mY, 50);
    // The leaf starts at the object's y and within half the frame width of its x: 100 - 5 = 95 up
    // to 100 + 5 = 105.
    EXPECT_GE(leaf.mX, 95);
    EXPECT_LT(leaf.mX, 105);
}

TEST(SheetlessLeafTest, TransparentOwnPictureGivesNoLeaf)
{
    // The alpha is 0x10, or 16 of 255: not zero, yet too little for a leaf to start from that
    // pixel.
    const std::uint32_t clear = 0x10FFFFFFu;
    SheetlessGrove grove(&clear);
    TeskAppBase app;
    KivFile scene(&app, "grove", false);
    BlowOnce(scene);
    // The picture was loaded, so the missing leaf is due to its transparency and not to a failed
    // load.
    EXPECT_NE(scene.mObjects[0]->mImage, nullptr);
    EXPECT_TRUE(scene.mLeafEmitter->mParticles.empty());
}

TEST(SheetlessLeafTest, MissingOwnPictureGivesNoLeafAndIsLookedForAgain)
{
    SheetlessGrove grove(nullptr);
    TeskAppBase app;
    KivFile scene(&app, "grove", false);
    BlowOnce(scene);
    EXPECT_EQ(scene.mObjects[0]->mImage, nullptr);
    EXPECT_TRUE(scene.mLeafEmitter->mParticles.empty());

    const std::uint32_t opaque = 0xFF208020u;
    // The relative path leads into the temporary folder, because the grove has made that the
    // current directory.
    EXPECT_TRUE(TeskTest::WriteFilledPng(std::filesystem::path("Data") / "grove" / "#1EFFECT_LEAF.png", 10,
                                         20, opaque));
    // The first update started the object's timer again, so it is set back to let the next update
    // try for a leaf at once.
    scene.mObjects[0]->mSparklePhase = 0;
    BlowOnce(scene);
    // The same scene finds the picture now, so the earlier failure was not remembered.
    EXPECT_NE(scene.mObjects[0]->mImage, nullptr);
    EXPECT_EQ(scene.mLeafEmitter->mParticles.size(), 1u);
}
