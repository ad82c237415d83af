/*
 * Checks which objects are drawn through a quad and which through the plain sprite path. Each
 * table row builds a fresh scene with one object, sets the switches of that row, draws once and
 * looks at whether the object's quad was filled in. Many rows differ from a neighbour in a single
 * switch, which shows that the switch matters.
 */
#include "DDInterface.h"
#include "DrawFixtures.h"
#include "KivFile.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// Reports 3D without a real device; it has no textures, so there is nothing to delete.
class Display3D : public DDInterface
{
public:
    explicit Display3D(TeskAppBase* app) : DDInterface(app) { mIs3D = true; }
    void DeleteImageTexture(MemoryImage*) override {}
};

struct Case
{
    const char* name;
    bool graphics3D;
    bool display3D;
    float scale;
    float rotation;
    bool tween;
    bool parallax;
    bool scrolls;
    bool expectQuad;
};

// Whether drawing the single object of that name built its quad (the sprite path never does).
bool DrawsThroughQuad(const Case& c)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 16, 16});
    writer.AddName(c.name, {0});
    writer.AddObject({.x = 100, .y = 100, .nameId = 0});
    auto scene = DrawTest::LoadScene(writer);
    auto sheet = DrawTest::MakeImage(16, 16);
    DrawTest::Fill(*sheet, 0, 0, 16, 16, 0xFFFFFFFF);
    scene->mSheet = std::move(sheet);
    TeskAppBase app;
    if (c.display3D)
    {
        app.mDDInterface = new Display3D(&app);
        // Only these rows give the scene an application; in the others mApp stays as LoadScene
        // left it.
        scene->mApp = &app;
    }
    scene->mParallaxOn = c.parallax;
    scene->mScrolls = c.scrolls;
    SceneObject& object = *scene->mObjects[0];
    object.mScale = c.scale;
    object.mRotation = c.rotation;
    if (c.tween)
        object.CreateTween(nullptr);
    DrawTest::Canvas canvas(c.graphics3D);
    scene->Draw(&canvas.g, 0);
    // The application is declared after the scene and is destroyed before it, so the scene must
    // not keep the pointer.
    scene->mApp = nullptr;
    // Works only on an object that has not been drawn before, as a quad filled by an earlier draw
    // would still be there.
    return object.mQuad[0].color != 0;
}

TEST(QuadPathChoice, SpritesTakeTheQuadPathOnlyInTheCasesThatNeedIt)
{
    // Scale and rotation need the quad only together and only with a 3D display, whatever the
    // Graphics says. The other reasons need a 3D Graphics: certain names on their own, a tween
    // with parallax on, the #z and #v prefixes in a scrolling scene, and parallax with scrolling,
    // from which EFFECT_TREE is exempt.
    const Case cases[] = {
        // name, graphics 3D, display 3D, scale, rotation, tween, parallax, scrolls, quad
        {"box", false, false, 150, 30, false, false, false, false},
        {"box", false, true, 150, 30, false, false, false, true},
        {"box", true, false, 150, 30, false, false, false, false},
        {"box", true, true, 100, 30, false, false, false, false},
        {"box", true, true, 150, 0, false, false, false, false},
        {"GRASS_tuft", true, false, 100, 0, false, false, false, true},
        {"GRASS_tuft", false, false, 100, 0, false, false, false, false},
        {"EFFECT_CLOTH", true, false, 100, 0, false, false, false, true},
        {"FISHERMAN", true, false, 100, 0, false, false, false, true},
        {"box", true, false, 100, 0, true, true, false, true},
        {"box", true, false, 100, 0, true, false, false, false},
        {"box", false, false, 100, 0, true, true, false, false},
        {"#z2box", true, false, 100, 0, false, false, true, true},
        {"#z2box", true, false, 100, 0, false, false, false, false},
        {"#v12box", true, false, 100, 0, false, false, true, true},
        {"box", true, false, 100, 0, false, true, true, true},
        {"box", true, false, 100, 0, false, false, true, false},
        {"#2box", true, false, 100, 0, false, false, true, false},
        {"EFFECT_LAMP", true, false, 100, 0, false, true, true, true},
        {"EFFECT_TREE", true, false, 100, 0, false, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawsThroughQuad(c), c.expectQuad)
            << c.name << " graphics3D " << c.graphics3D << " display3D " << c.display3D << " scale "
            << c.scale << " rotation " << c.rotation << " tween " << c.tween << " parallax " << c.parallax
            << " scrolls " << c.scrolls;
}

} // namespace
