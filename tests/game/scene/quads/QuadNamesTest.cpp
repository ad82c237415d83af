#include "KivFileWriter.h"
#include "QuadFixtures.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// Objects read from a ".dat" take their layer, depth and kind from their names.
class QuadNames : public ::testing::Test
{
protected:
    std::unique_ptr<KivFile> mScene;
    std::unique_ptr<MemoryImage> mSheet = QuadTest::FilledImage(64, 64, 0xFFFFFFFF);

    SceneObject& Load(const std::string& name, std::int16_t x, std::int16_t y)
    {
        KivFileWriter writer;
        int frame = writer.AddFrameRect({0, 0, 40, 20});
        int nameId = writer.AddName(name, {frame});
        writer.AddObject({.x = x, .y = y, .nameId = static_cast<std::uint16_t>(nameId)});
        mScene = std::make_unique<KivFile>(nullptr, "names", false);
        std::vector<std::uint8_t> scr = writer.ScrBytes();
        std::vector<std::uint8_t> dat = writer.DatBytes();
        mScene->LoadTablesFromBytes(scr.data(), scr.size());
        mScene->LoadObjectsFromBytes(dat.data(), dat.size());
        for (int layer = 0; layer < 4; ++layer)
            mScene->mLayerOffsets[layer] = static_cast<float>(100 * layer);
        SceneObject& object = *mScene->mObjects.at(0);
        object.BuildQuad(mSheet.get(), mScene.get());
        return object;
    }
};

TEST_F(QuadNames, LayerPrefixPlacesAPlainObject)
{
    SceneObject& object = Load("#2BOX", 100, 50);
    EXPECT_FLOAT_EQ(object.mQuad[0].x, 80 + 200);
}

TEST_F(QuadNames, VPrefixPutsTheInnerCornersOnTheDepthLayer)
{
    // #v13: layer 1, depth 3; left of x 640 the right corners are deep.
    SceneObject& object = Load("#v13ROCK", 100, 50);
    EXPECT_FLOAT_EQ(object.mQuad[0].x, 80 + 100);
    EXPECT_FLOAT_EQ(object.mQuad[1].x, 120 + 300);
    EXPECT_FLOAT_EQ(object.mQuad[5].x, 80 + 100);
}

TEST_F(QuadNames, ZPrefixShiftsBetweenTheBackAndFrontLayers)
{
    // Corners at y 384 (f 0) take layer 3's offset, whatever the object's own layer.
    SceneObject& object = Load("#z25TREE", 100, 394);
    EXPECT_FLOAT_EQ(object.mQuad[0].x, 80 + 300);
    // Bottom corners at y 404: f = 20 / 384.
    EXPECT_NEAR(object.mQuad[5].x, 80 + 300 + (0 - 300) * (20.0f / 384), 1e-3);
}

TEST_F(QuadNames, FlashlightNameMakesALitQuad)
{
    SceneObject& object = Load("EFFECT_FLASHLIGHT_1", 100, 50);
    EXPECT_EQ(object.mQuad[0].color >> 24, 0u) << "lamp off";
}

} // namespace
