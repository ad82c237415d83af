/*
 * Checks the lookup, visibility, size and ordering operations of a scene on small scenes built in
 * memory. OpsScene turns a list of names and scales into a scene with one object per entry, all at
 * (30, 40), and the tests then read or change the objects through mObjects. The position in
 * mObjects is both the index the operations take and the stacking order, so any reordering changes
 * which object an index means.
 */
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// Frames 20 x 10 and 6 x 4; each name owns the sequence given.
std::unique_ptr<KivFile> OpsScene(const std::vector<std::pair<std::string, std::uint8_t>>& objects)
{
    // Rectangles are left, top, right, bottom, so the second one is 26 - 20 = 6 wide.
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 20, 10});
    writer.AddFrameRect({20, 0, 26, 4});
    for (const auto& [name, scale] : objects)
    {
        // A name is added for every entry, even a repeated one, so object i always has name id i.
        int id = writer.AddName(name, {0, 1});
        writer.AddObject({.x = 30, .y = 40, .scale = scale, .nameId = static_cast<std::uint16_t>(id)});
    }
    return SceneTest::LoadScene(writer);
}

std::vector<std::string> Names(const KivFile& scene)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < scene.mObjects.size(); ++i)
        names.push_back(scene.GetObjectName(i));
    return names;
}

} // namespace

TEST(SceneObjectOps, FindIgnoresCaseAndLayerPrefix)
{
    // The object is stored as "DOOR" without its prefix. Only the stored name loses the prefix,
    // not the one searched for, so "#2DOOR" finds nothing. Of the two keys the lower index wins.
    auto scene = OpsScene({{"#2DOOR", 100}, {"Key", 100}, {"KEY", 100}});
    EXPECT_EQ(scene->FindObjectIndex("door"), 0);
    EXPECT_EQ(scene->FindObject("key"), scene->mObjects[1].get());
    EXPECT_EQ(scene->FindObjectIndex("KEY"), 1);
    EXPECT_EQ(scene->FindObjectIndex("#2DOOR"), -1);
    EXPECT_EQ(scene->FindObjectIndex(nullptr), -1);
    EXPECT_EQ(scene->FindObject("nothing"), nullptr);
    EXPECT_STREQ(scene->GetObjectName(7u), "");
}

TEST(SceneObjectOps, FindByNameIdAndKind)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 2, 2});
    writer.AddName("A", {0});
    writer.AddName("EFFECT_FOG", {0});
    // Objects 0, 2 and 3 share name id 0, so walking that id must skip object 1.
    for (std::uint16_t id : {0, 1, 0, 0})
        writer.AddObject({.nameId = id});
    auto scene = SceneTest::LoadScene(writer);
    SceneObject* first = scene->FindObjectByNameId(0);
    EXPECT_EQ(first, scene->mObjects[0].get());
    SceneObject* second = scene->FindNextObjectByNameId(first, 0);
    EXPECT_EQ(second, scene->mObjects[2].get());
    EXPECT_EQ(scene->FindNextObjectByNameId(second, 0), scene->mObjects[3].get());
    EXPECT_EQ(scene->FindNextObjectByNameId(scene->mObjects[3].get(), 0), nullptr);
    // An object that belongs to the scene but is not in its list gives the search no place to
    // resume from, so the result is null.
    SceneObject stranger(scene.get());
    EXPECT_EQ(scene->FindNextObjectByNameId(&stranger, 0), nullptr);
    EXPECT_EQ(scene->FindObjectByNameId(5), nullptr);
    EXPECT_EQ(scene->FindObjectByKind(KIND_FOG), scene->mObjects[1].get());
    EXPECT_EQ(scene->FindObjectByKind(KIND_SMOKE), nullptr);
}

TEST(SceneObjectOps, ShowAndHide)
{
    auto scene = OpsScene({{"BOX", 100}, {"BOX_Shadow", 100}});
    SceneObject& box = *scene->mObjects[0];
    SceneObject& shadow = *scene->mObjects[1];

    // Hiding without a fade takes effect at once, and the object named with the "_Shadow" suffix
    // follows its owner.
    box.Hide(false);
    EXPECT_TRUE(box.mHidden);
    EXPECT_EQ(box.mAlpha, 0);
    EXPECT_TRUE(shadow.mHidden);

    // A fading show makes the object visible immediately but leaves alpha at 0, from where later
    // updates raise it.
    box.Show(true);
    EXPECT_FALSE(box.mHidden);
    EXPECT_EQ(box.mAlpha, 0);
    EXPECT_EQ(box.mFlags & FLAG_FADING_IN, FLAG_FADING_IN);
    EXPECT_FALSE(shadow.mHidden);

    // A visible object fading out fades back in from where it is.
    box.mAlpha = 120;
    // During a fade-out the object still counts as visible. The two fading flags exclude each
    // other, so each call must clear the opposite one.
    box.Hide(true);
    EXPECT_FALSE(box.mHidden);
    EXPECT_EQ(box.mFlags & (FLAG_FADING_OUT | FLAG_FADING_IN), FLAG_FADING_OUT);
    box.Show(true);
    EXPECT_EQ(box.mAlpha, 120);
    EXPECT_EQ(box.mFlags & (FLAG_FADING_OUT | FLAG_FADING_IN), FLAG_FADING_IN);

    box.Show(false);
    EXPECT_EQ(box.mAlpha, 255);
    // mInvisible is separate from mHidden, and showing the object has to clear both.
    box.mInvisible = 1;
    box.Show(false);
    EXPECT_FALSE(box.mInvisible);
}

TEST(SceneObjectOps, PrefixHideShowAndRestore)
{
    auto scene = OpsScene({{"TILE_1", 100}, {"tile_2", 100}, {"DOOR", 100}});
    // The result is 3 although only two objects end up hidden, so it must not be read as the
    // number hidden.
    EXPECT_EQ(scene->HideObjectsByPrefix("TILE", false), 3);
    EXPECT_TRUE(scene->mObjects[0]->mHidden);
    EXPECT_TRUE(scene->mObjects[1]->mHidden);
    EXPECT_FALSE(scene->mObjects[2]->mHidden);
    scene->ShowObjectsByPrefix("Tile_", false);
    EXPECT_FALSE(scene->mObjects[1]->mHidden);

    scene->mObjects[2]->mX = 99;
    scene->mObjects[2]->mScale = 10;
    scene->mObjects[2]->mHidden = 1;
    // A null prefix matches every object. It also undoes the changes above: x returns from 99 to
    // 30 and scale from 10 to 100.
    scene->ShowObjectsByPrefix(nullptr, false);
    EXPECT_EQ(scene->mObjects[2]->mX, 30);
    EXPECT_EQ(scene->mObjects[2]->mScale, 100);
    EXPECT_FALSE(scene->mObjects[2]->mHidden);
}

TEST(SceneObjectOps, SizesHomeAndFrames)
{
    auto scene = OpsScene({{"A", 100}, {"B", 150}});
    EXPECT_EQ(scene->GetObjectWidth(0), 20);
    EXPECT_EQ(scene->GetObjectHeight(0), 10);
    // Scale is a percentage: 20 * 150 / 100 = 30 wide and 10 * 150 / 100 = 15 high.
    EXPECT_EQ(scene->GetObjectWidth(1), 30);
    EXPECT_EQ(scene->GetObjectHeight(1), 15);
    EXPECT_EQ(scene->GetObjectWidth(2), 0);

    // Position 3 is past the end of the two-frame sequence and must still land on frame 1, which
    // is 6 wide.
    scene->SetObjectFrame(0, 3);
    EXPECT_EQ(scene->mObjects[0]->mFrame, 1);
    EXPECT_EQ(scene->GetObjectWidth(0), 6);

    EXPECT_TRUE(scene->IsObjectAtHome(0));
    // Home is compared in whole pixels, so 30.7 still counts as 30, whereas a rotation of 1 does
    // not.
    scene->mObjects[0]->mX = 30.7f;
    EXPECT_TRUE(scene->IsObjectAtHome(0));
    scene->mObjects[0]->mRotation = 1;
    EXPECT_FALSE(scene->IsObjectAtHome(0));
    EXPECT_FALSE(scene->IsObjectAtHome(9));

    // A created object starts on the first frame of its name and takes the given point as its
    // home. An unknown name id still yields an object, with frame -1.
    auto created = scene->CreateObject(scene.get(), 1, 5, 6);
    EXPECT_EQ(created->mFrame, 0);
    EXPECT_EQ(created->mX, 5);
    EXPECT_EQ(created->mHomeY, 6);
    EXPECT_EQ(created->mFlags, 0);
    EXPECT_EQ(created->mScene, scene.get());
    EXPECT_EQ(scene->CreateObject(scene.get(), 9, 0, 0)->mFrame, -1);
}

TEST(SceneObjectOps, Reordering)
{
    auto scene = OpsScene({{"A", 100}, {"B", 100}, {"C", 100}});
    // The front is the end of the list. Moving the last object there changes nothing but still
    // returns its index.
    EXPECT_EQ(scene->BringObjectToFront(2), 2);
    EXPECT_EQ(scene->BringObjectToFront(0), 2);
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(scene->BringObjectToFront(-1), -1);
    EXPECT_EQ(scene->BringObjectToFront(3), -1);
    // B is at index 0 by now, so the order turns from B, C, A into C, A, B.
    EXPECT_EQ(scene->BringObjectToFrontByPointer(scene->mObjects[0].get()), 2);
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"C", "A", "B"}));
    SceneObject stranger(scene.get());
    EXPECT_EQ(scene->BringObjectToFrontByPointer(&stranger), -1);

    EXPECT_EQ(scene->SendObjectToBack(2), 0);
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(scene->SendObjectToBack(-1), -1);

    // A is at index 2 here. The reset has to act on A itself after the move, which is why index 0
    // is checked below.
    scene->mObjects[2]->mX = 1;
    scene->mObjects[2]->mRotation = 30;
    scene->SendObjectToBackAndReset(2);
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(scene->mObjects[0]->mX, 30);
    EXPECT_EQ(scene->mObjects[0]->mRotation, 0);
}
