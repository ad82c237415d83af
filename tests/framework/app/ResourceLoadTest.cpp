// Loading declared resources from files made by the test: images with their masks and options,
// sounds, fonts, the shared-image cache behind images, and the resource error popup.
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "DDImage.h"
#include "DSoundManager.h"
#include "Folders.h"
#include "HeadlessApp.h"
#include "ImageFont.h"
#include "ImageLib.h"
#include "Paths.h"
#include "ResourceManager.h"
#include "SoundTestFiles.h"
#include "SysFont.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tesk;

namespace
{

// The sound manager, with the base volumes and pans it was given.
class RecordingSounds : public DSoundManager
{
public:
    // The base class gets a handle that is not null but belongs to no real window, so no window
    // has to be created.
    RecordingSounds() : DSoundManager(Window(), false) {}

    // Notes the call before passing it on, so a call that the base class refuses is recorded too.
    // The result goes back unchanged.
    bool SetBaseVolume(int id, double volume) override
    {
        mVolumes.emplace_back(id, volume);
        return DSoundManager::SetBaseVolume(id, volume);
    }
    bool SetBasePan(int id, int pan) override
    {
        mPans.emplace_back(id, pan);
        return DSoundManager::SetBasePan(id, pan);
    }

    // Kept in call order, so a test can compare the whole list and also notice a call that should
    // not have happened.
    std::vector<std::pair<int, double>> mVolumes;
    std::vector<std::pair<int, int>> mPans;

private:
    static HWND Window()
    {
        static int window;
        return reinterpret_cast<HWND>(&window);
    }
};

// The widths make the active layers visible. Without tags, Main alone counts: a is 5, b is 6 and
// ab is 11. With the tag BOLD the second layer joins in and a measures 9.
const char* const kFontDescriptor = "SetDefaultPointSize 12;"
                                    "CreateLayer Main; LayerSetCharWidths Main ('a' 'b') (5 6);"
                                    "CreateLayer Bold; LayerSetCharWidths Bold ('a') (9);"
                                    "LayerRequireTags Bold ('BOLD');";

// Gives a test an application on headless windows and a null audio device, a sound manager that
// records its calls, and a temporary folder for its files. Tests write pictures, sounds and fonts
// there, declare them through a manifest and then ask the manager to load them.
class ResourceLoadTest : public ::testing::Test
{
protected:
    ResourceLoadTest()
    {
        // The null device is chosen before the sound manager is made, so no audio hardware is
        // needed.
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        mSounds = new RecordingSounds;
        // The application receives the manager; the fixture keeps a plain pointer for inspection
        // and does not delete it.
        mApp.mSoundManager = mSounds;
    }
    // The mixer is one instance for the whole process, so a volume changed by one test would
    // otherwise carry over to the next.
    ~ResourceLoadTest() override { Platform::AudioMixer::Instance().SetSystemVolume(1.0); }

    ResourceManager& Manager() { return *mApp.mResourceManager; }

    // Writes a PNG under the test folder; the path given is without extension.
    void WritePicture(const std::string& name, int width, int height,
                      const std::vector<std::uint32_t>& pixels)
    {
        // The pixel count has to equal width times height. The image is handed its own heap copy,
        // which this helper does not free.
        std::uint32_t* bits = new std::uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), bits);
        ImageLib::Image image(width, height, bits);
        MakeDirectories(mDir.File(name));
        ASSERT_TRUE(ImageLib::WritePNG(mDir.File(name) + ".png", &image));
    }

    // Parses a manifest whose paths are relative to the test folder.
    void Declare(const std::string& resources)
    {
        // The given elements go into a group named Init, behind a default path that puts the test
        // folder before their names. A failed assertion leaves this helper but not the test that
        // called it.
        const std::string path = mDir.Write(
            "resources.xml", "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"" + mDir.Path() +
                                 "\"/>" + resources + "</Resources></ResourceManifest>");
        ASSERT_TRUE(Manager().ParseResourcesFile(path)) << Manager().GetErrorText();
    }

    // Looks without loading, so a null result means that the image is not loaded at this moment.
    MemoryImage* LoadedImage(const std::string& id) { return Manager().GetImageNoLoad(id).GetMemoryImage(); }

    // Declared ahead of the application, so the headless system exists before it and is destroyed
    // after it.
    TeskTest::HeadlessBackend mBackend;
    TeskAppBase mApp;
    RecordingSounds* mSounds;
    TeskTest::TempDir mDir;
};

// A step adds 1 to red, 2 to green and 3 to blue, so neighbouring pixels differ and a misplaced
// one is noticed. From 0xFF102030 the eighth value is 0xFF172E45. The counts used here are small
// enough that no channel carries into the next.
std::vector<std::uint32_t> Ramp(int count, std::uint32_t base)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(base + static_cast<std::uint32_t>(i * 0x010203));
    return pixels;
}

} // namespace

TEST_F(ResourceLoadTest, TheInitGroupLoadsOneResourcePerCall)
{
    WritePicture("images/title", 4, 2, Ramp(8, 0xFF102030));
    std::vector<std::uint32_t> mask;
    // The strength of the mask sits in the blue byte, 0 to 210 in steps of 30, while its own alpha
    // stays full. An alpha of 255 in the result would therefore mean that the wrong channel was
    // read.
    for (int i = 0; i < 8; ++i)
        mask.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 30));
    WritePicture("images/title_alpha", 4, 2, mask);
    mDir.Write("sounds/click.wav", SoundTest::MakePcmWave(1, 22050, std::vector<int16_t>(400, 1000)));
    mDir.Write("fonts/main.txt", kFontDescriptor);
    Declare("<Image id=\"TITLE\" path=\"images/title\" alphaimage=\"images/title_alpha\" nopal=\"\"/>"
            "<Sound id=\"CLICK\" path=\"sounds/click\"/>"
            "<Font id=\"MAIN\" path=\"fonts/main.txt\"/>");

    EXPECT_EQ(Manager().CountGroupResources("Init"), 3);
    EXPECT_EQ(Manager().GetNumImages("Init"), 1);
    EXPECT_EQ(Manager().GetNumSounds("Init"), 1);
    EXPECT_EQ(Manager().GetNumFonts("Init"), 1);
    Manager().StartLoadResources("Init");
    int loaded = 0;
    // LoadNextResource also returns false after a failure, so the count and HadError are both
    // checked to tell a finished group from a broken one.
    while (Manager().LoadNextResource())
        ++loaded;
    EXPECT_EQ(loaded, 3);
    EXPECT_FALSE(Manager().HadError()) << Manager().GetErrorText();
    EXPECT_FALSE(Manager().LoadNextResource());

    MemoryImage* title = LoadedImage("TITLE");
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->mWidth, 4);
    // Colour comes from the picture and alpha from the mask: pixel 1 has colour 0x112233 and mask
    // value 30, which gives 0x1E112233.
    const std::vector<std::uint32_t> colours = Ramp(8, 0xFF102030);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(title->GetBits()[i], (colours[static_cast<std::size_t>(i)] & 0xFFFFFF) |
                                           (static_cast<std::uint32_t>(i * 30) << 24))
            << i;
    EXPECT_TRUE(title->mHasAlpha);

    const int sound = Manager().GetSoundThrow("CLICK");
    ASSERT_GE(sound, 0);
    EXPECT_NE(mSounds->GetBuffer(sound), nullptr);
    // Neither volume nor pan is given in the manifest, so the sound manager must not be told about
    // them.
    EXPECT_TRUE(mSounds->mVolumes.empty());
    EXPECT_TRUE(mSounds->mPans.empty());
    auto* font = dynamic_cast<ImageFont*>(Manager().GetFontThrow("MAIN"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetStringWidth("ab"), 11);

    // Loading the whole group again finds everything loaded, and marks the group.
    EXPECT_TRUE(Manager().LoadResources("init"));
    // Group names ignore case: Init, init and INIT are one group.
    EXPECT_TRUE(Manager().IsGroupLoaded("INIT"));
    // The same pointer as before shows that the second load did not decode the picture again.
    EXPECT_EQ(LoadedImage("TITLE"), title);

    Manager().DeleteResources("Init");
    EXPECT_FALSE(Manager().IsGroupLoaded("Init"));
    EXPECT_EQ(LoadedImage("TITLE"), nullptr);
    EXPECT_EQ(Manager().GetSound("CLICK"), -1);
    // The old sound number is asked for on purpose: the buffer itself has to be gone, not just the
    // manager's record of it.
    EXPECT_EQ(mSounds->GetBuffer(sound), nullptr);
    EXPECT_EQ(Manager().GetFontNoLoad("MAIN"), nullptr);
    // Still declared: the loading lookups load them again.
    EXPECT_NE(Manager().GetImage("TITLE").GetDDImage(), nullptr);
    EXPECT_NE(Manager().GetFont("MAIN"), nullptr);

    // An empty group name frees every group and leaves none marked as loaded.
    ASSERT_TRUE(Manager().LoadResources("Init"));
    Manager().DeleteResources("");
    EXPECT_FALSE(Manager().IsGroupLoaded("Init"));
    EXPECT_EQ(Manager().GetFontNoLoad("MAIN"), nullptr);
    EXPECT_EQ(Manager().GetSound("CLICK"), -1);
}

TEST_F(ResourceLoadTest, LoadFailuresNameTheMissingFileAndLeaveTheRecordUnloaded)
{
    WritePicture("pic", 4, 2, Ramp(8, 0xFF000000));
    WritePicture("narrow", 3, 2, Ramp(6, 0xFF000000));
    WritePicture("sheet", 8, 4, Ramp(32, 0xFF000000));
    mDir.Write("fonts/broken.txt", "CreateLayer;");
    const std::string d = mDir.Path() + "/";
    struct Case
    {
        std::string element;
        std::string error;
    };
    // The mismatch cases rest on sizes. The mask narrow is 3 x 2 against a picture of 4 x 2, and a
    // sheet of 8 x 4 in four columns and two rows has cels of 2 x 2, which the 4 x 2 grid mask
    // does not fit. The reference to TARGET fails because TARGET is declared after it and is not
    // loaded yet. In the last case neither w.txt nor the strip exists, and the error names the
    // strip, so the strip is tried first.
    const std::vector<Case> cases = {
        {"<Image id=\"X\" path=\"absent\"/>", "Failed to load image: " + d + "absent"},
        {"<Image id=\"X\" path=\"pic\" alphaimage=\"nomask\"/>", "Failed to load image: " + d + "nomask"},
        {"<Image id=\"X\" path=\"pic\" alphaimage=\"narrow\"/>",
         "AlphaImage size mismatch between " + d + "pic and " + d + "narrow"},
        {"<Image id=\"X\" path=\"sheet\" cols=\"4\" alphagrid=\"nogrid\"/>",
         "Failed to load image: " + d + "nogrid"},
        {"<Image id=\"X\" path=\"sheet\" cols=\"4\" rows=\"2\" alphagrid=\"pic\"/>",
         "GridAlphaImage size mismatch between " + d + "sheet and " + d + "pic"},
        {"<Sound id=\"X\" path=\"silence\"/>", "Failed to load sound: " + d + "silence"},
        {"<Font id=\"X\" path=\"!ref:TARGET\"/><Font id=\"TARGET\" path=\"!sys:DejaVu Sans\" size=\"10\"/>",
         "Ref font not found: TARGET"},
        {"<Font id=\"X\" path=\"fonts/none.txt\"/>", "Failed to load font: " + d + "fonts/none.txt"},
        {"<Font id=\"X\" path=\"fonts/broken.txt\"/>", "Failed to load font: " + d + "fonts/broken.txt"},
        {"<Font id=\"X\" path=\"w.txt\" image=\"" + d + "nostrip\"/>",
         "Failed to load image: " + d + "nostrip"},
    };
    for (const Case& c : cases)
    {
        // Each case starts with an empty image cache, so its image is decoded again.
        mApp.CleanSharedImages();
        const std::string path =
            mDir.Write("case.xml", "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"" +
                                       mDir.Path() + "\"/>" + c.element + "</Resources></ResourceManifest>");
        // A manager of its own lets a case declare the id X again and start without an earlier
        // error. It still shares the application, and with it the image cache.
        ResourceManager manager(&mApp);
        ASSERT_TRUE(manager.ParseResourcesFile(path)) << manager.GetErrorText();
        EXPECT_FALSE(manager.LoadResources("Init")) << c.element;
        EXPECT_EQ(manager.GetErrorText(), c.error);
        EXPECT_FALSE(manager.IsGroupLoaded("Init"));
        EXPECT_EQ(manager.GetImageNoLoad("X").GetMemoryImage(), nullptr);
        EXPECT_EQ(manager.GetSound("X"), -1);
        EXPECT_EQ(manager.GetFontNoLoad("X"), nullptr);
    }
}

TEST_F(ResourceLoadTest, AGridMaskCoversEveryWholeCel)
{
    // Four columns and two rows of 64 x 64 cels, with two spare columns right of the last cel.
    WritePicture("sheet", 258, 128, std::vector<std::uint32_t>(258 * 128, 0xFF336699));
    std::vector<std::uint32_t> mask;
    // The mask value differs along both axes, so a cel that is shifted, or has its rows and
    // columns swapped, shows up.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            mask.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 3 + y * 5) & 0xFF));
    WritePicture("grid", 64, 64, mask);
    // Rows and columns below one count as one: the whole picture is one cel.
    Declare("<Image id=\"SHEET\" path=\"sheet\" rows=\"2\" cols=\"4\" alphagrid=\"grid\" nopal=\"\"/>"
            "<Image id=\"WHOLE\" path=\"grid\" rows=\"0\" cols=\"-2\" alphagrid=\"grid\" nopal=\"\"/>");
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();
    MemoryImage* sheet = LoadedImage("SHEET");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->mRows, 2);
    EXPECT_EQ(sheet->mColumns, 4);
    const std::uint32_t* bits = sheet->GetBits();
    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 258; ++x)
        {
            // The mask repeats per cel. At x 70, y 65 the position inside the cel is 6, 1, so
            // alpha is 18 + 5 = 23. 258 / 4 gives cels 64 wide and 256 covered columns; columns
            // 256 and 257 lie outside and keep their full alpha.
            const std::uint32_t alpha =
                x < 256 ? static_cast<std::uint32_t>(((x % 64) * 3 + (y % 64) * 5) & 0xFF) : 0xFF;
            ASSERT_EQ(bits[y * 258 + x], (alpha << 24) | 0x336699u) << x << "," << y;
        }
    }
    MemoryImage* whole = LoadedImage("WHOLE");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->mRows, 1);
    EXPECT_EQ(whole->mColumns, 1);
    // The picture serves as its own mask. At x 10, y 2 its value is 30 + 10 = 40, or 0x28, and the
    // result is 0x28000028. The shift drops the mask's upper bytes.
    for (std::size_t i = 0; i < mask.size(); ++i)
        ASSERT_EQ(whole->GetBits()[i], (mask[i] << 24) | (mask[i] & 0xFFFFFF)) << i;
}

TEST_F(ResourceLoadTest, ImagesWithOnePathAndVariantShareOneDisplayImage)
{
    WritePicture("pics/hero", 2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    // The second record's mask does not exist: only the load that made the shared image applies masks.
    Declare("<Image id=\"A\" path=\"pics/hero\" nopal=\"\"/>"
            "<Image id=\"B\" path=\"PICS/HERO\" alphaimage=\"nomask\" nopal=\"\"/>"
            "<Image id=\"C\" path=\"pics/hero\" variant=\"red\" nopal=\"\"/>");
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();
    DDImage* shared = Manager().GetImageNoLoad("A").GetDDImage();
    ASSERT_NE(shared, nullptr);
    // The path is compared without case. B loads although its mask is missing, because it takes
    // over the image already made for A. The variant sets C apart, which leaves two cache entries
    // for three records.
    EXPECT_EQ(Manager().GetImageNoLoad("B").GetDDImage(), shared);
    EXPECT_NE(Manager().GetImageNoLoad("C").GetDDImage(), shared);
    EXPECT_EQ(mApp.mSharedImageMap.size(), 2u);

    // Deleting gives up the references and sets a flag; the images themselves are freed by
    // CleanSharedImages. Code that keeps a plain image pointer may use it until that pass and no
    // longer.
    Manager().DeleteResources("Init");
    EXPECT_TRUE(mApp.mCleanupSharedImages);
    // Released, but still in the cache and alive until the clean-up pass.
    EXPECT_EQ(mApp.mSharedImageMap.size(), 2u);
    EXPECT_EQ(mApp.mMemoryImageSet.count(shared), 1u);
    mApp.CleanSharedImages();
    EXPECT_TRUE(mApp.mSharedImageMap.empty());
    // The pointer is dangling by now, so it serves just as a lookup value and is not followed.
    EXPECT_EQ(mApp.mMemoryImageSet.count(shared), 0u);
}

TEST_F(ResourceLoadTest, ImageOptionsReachTheDisplayImage)
{
    const std::vector<std::uint32_t> opaque = {0xFF000001, 0xFF000002, 0xFF000001, 0xFF000002};
    WritePicture("opaque", 2, 2, opaque);
    WritePicture("soft", 2, 2, {0x80000001, 0xFF000002, 0xFF000001, 0xFF000002});
    // The variants keep records on one path from sharing an image. Without them PAL and FLAGS
    // would be the same object, and their opposite expectations about the colour table could not
    // both hold. SOFT needs none, as it is the first record on its path.
    Declare("<Image id=\"PAL\" path=\"opaque\"/>"
            "<Image id=\"FLAGS\" path=\"opaque\" variant=\"1\" nopal=\"\" a4r4g4b4=\"\" minsubdivide=\"\"/>"
            "<Image id=\"SURFACE\" path=\"opaque\" variant=\"2\" nopal=\"\" ddsurface=\"\"/>"
            "<Image id=\"SOFT\" path=\"soft\" nopal=\"\" ddsurface=\"\"/>"
            "<Image id=\"NOBITS\" path=\"soft\" variant=\"3\" nopal=\"\" nobits=\"\"/>"
            "<Image id=\"ANIM\" path=\"opaque\" variant=\"4\" nopal=\"\" cols=\"2\" anim=\"loop\" "
            "framedelay=\"25\"/>");
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();

    MemoryImage* palettised = LoadedImage("PAL");
    EXPECT_NE(palettised->mColorTable, nullptr);
    // A palette changes how the picture is stored, but GetBits still has to return the full
    // pixels.
    EXPECT_EQ(std::vector<std::uint32_t>(palettised->GetBits(), palettised->GetBits() + 4), opaque);
    MemoryImage* flags = LoadedImage("FLAGS");
    EXPECT_EQ(flags->mColorTable, nullptr);
    // The two options end up together in one flag word, so setting one must not clear the other.
    EXPECT_EQ(flags->mTextureFlags, 4 | 1);
    EXPECT_FALSE(flags->mDiscardBits);
    // The same option has a different effect here: the opaque picture gives up its pixels, while
    // the one with a half-transparent pixel keeps them. With nobits the pixels go even though the
    // picture has alpha.
    EXPECT_TRUE(LoadedImage("SURFACE")->mDiscardBits);
    EXPECT_FALSE(LoadedImage("SOFT")->mDiscardBits);
    EXPECT_TRUE(LoadedImage("NOBITS")->mDiscardBits);
    MemoryImage* anim = LoadedImage("ANIM");
    ASSERT_NE(anim->mAnimation, nullptr);
    EXPECT_EQ(anim->mAnimation->mType, AnimType_Loop);
    // With a frame delay of 25, time 30 lies in the second frame: 30 / 25 is 1.
    EXPECT_EQ(anim->GetAnimCel(30), 1);
    EXPECT_EQ(anim->mColumns, 2);
}

// The alpha run data is built on demand by GetRLAlpha and held in mRLAlpha. Deleting the caches
// has to drop that data and leave the pixels it was made from.
TEST_F(ResourceLoadTest, DeletingAGroupsImageCachesTouchesThatGroupAloneOrEveryGroupWhenUnnamed)
{
    WritePicture("soft", 2, 2, {0x80000001, 0xFF000002, 0x00000000, 0xFF000004});
    const std::string path = mDir.Write(
        "groups.xml", "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"" + mDir.Path() +
                          "\"/><Image id=\"FIRST\" path=\"soft\" nopal=\"\"/></Resources>"
                          "<Resources id=\"Other\"><SetDefaults path=\"" +
                          mDir.Path() +
                          "\"/><Image id=\"SECOND\" path=\"soft\" variant=\"2\" nopal=\"\"/>"
                          "<Image id=\"UNLOADED\" path=\"soft\" variant=\"3\" nopal=\"\"/></Resources>"
                          "</ResourceManifest>");
    ASSERT_TRUE(Manager().ParseResourcesFile(path)) << Manager().GetErrorText();
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();
    // Loads this one image and not its group, so Other holds both a loaded and an unloaded record
    // when its caches are deleted.
    ASSERT_NE(Manager().GetImage("SECOND").GetMemoryImage(), nullptr) << Manager().GetErrorText();
    MemoryImage* first = LoadedImage("FIRST");
    MemoryImage* second = LoadedImage("SECOND");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    ASSERT_NE(first->GetRLAlpha(), nullptr);
    ASSERT_NE(second->GetRLAlpha(), nullptr);

    Manager().DeleteGroupImageCaches("Other");
    // The field is read directly, because GetRLAlpha would build the data again and hide whether
    // it had been deleted.
    EXPECT_NE(first->mRLAlpha, nullptr) << "another group's image keeps its caches";
    EXPECT_EQ(second->mRLAlpha, nullptr);
    // Deleting caches must cope with a record that has no image, and must not load it.
    EXPECT_EQ(LoadedImage("UNLOADED"), nullptr);

    // Builds the cache again, so that the call with an empty name has something to delete in both
    // groups.
    ASSERT_NE(second->GetRLAlpha(), nullptr);
    Manager().DeleteGroupImageCaches("");
    EXPECT_EQ(first->mRLAlpha, nullptr);
    EXPECT_EQ(second->mRLAlpha, nullptr);
    const std::uint32_t* bits = first->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[3], 0xFF000004u) << "the pixels stay";
}

// A volume of 0 is a real setting and is sent, while a pan of 0 is left out just like a missing
// one. The three sounds use one file but have separate numbers, so a setting for one does not
// reach the others.
TEST_F(ResourceLoadTest, SoundVolumeAndPanAreSentOnlyWhenGiven)
{
    mDir.Write("a.wav", SoundTest::MakePcmWave(1, 22050, std::vector<int16_t>(100, 0)));
    Declare("<Sound id=\"QUIET\" path=\"a\" volume=\"0\"/><Sound id=\"PLAIN\" path=\"a\" pan=\"0\"/>"
            "<Sound id=\"LEFT\" path=\"a\" pan=\"-200\" volume=\"0.5\"/>");
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();
    const int quiet = Manager().GetSound("QUIET");
    const int left = Manager().GetSound("LEFT");
    EXPECT_NE(quiet, Manager().GetSound("PLAIN"));
    EXPECT_EQ(mSounds->mVolumes, (std::vector<std::pair<int, double>>{{quiet, 0.0}, {left, 0.5}}));
    EXPECT_EQ(mSounds->mPans, (std::vector<std::pair<int, int>>{{left, -200}}));
}

TEST_F(ResourceLoadTest, SystemReferencedAndTaggedFonts)
{
    mDir.Write("fonts/main.txt", kFontDescriptor);
    WritePicture("fonts/strip", 10, 4, std::vector<std::uint32_t>(40, 0xFFFFFFFF));
    mDir.Write("fonts/strip.txt", "3 4\na 4\nb 6\n");
    // Order matters here: COPY refers to BOLD, so BOLD has to be declared, and so loaded, first.
    Declare("<Font id=\"SYS\" path=\"!sys:DejaVu Sans\" size=\"12\" shadow=\"\"/>"
            "<Font id=\"BOLD\" path=\"fonts/main.txt\" tags=\" bold,\t\r\n\"/>"
            "<Font id=\"COPY\" path=\"!ref:BOLD\"/>"
            "<Font id=\"BLANK\" path=\"fonts/main.txt\" tags=\" , ,\"/>"
            "<Font id=\"STRIP\" path=\"fonts/strip.txt\" image=\"" +
            mDir.File("fonts/strip") + "\"/>");
    ASSERT_TRUE(Manager().LoadResources("Init")) << Manager().GetErrorText();
    auto* sys = dynamic_cast<SysFont*>(Manager().GetFontNoLoad("SYS"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mDrawShadow);
    EXPECT_GT(sys->GetHeight(), 0);
    auto* bold = dynamic_cast<ImageFont*>(Manager().GetFontNoLoad("BOLD"));
    ASSERT_NE(bold, nullptr);
    // Tags are split at commas, trimmed of blanks, tabs and line ends, put in capitals, and
    // dropped when nothing remains. That leaves the single tag BOLD, and no tag at all for BLANK.
    EXPECT_EQ(bold->mTagVector, (std::vector<std::string>{"BOLD"}));
    // Main gives a 5 and Bold gives it 9; the result is 9 and not the sum of 14.
    EXPECT_EQ(bold->GetCharWidth('a'), 9);
    auto* copy = dynamic_cast<ImageFont*>(Manager().GetFontNoLoad("COPY"));
    ASSERT_NE(copy, nullptr);
    // A reference yields a font object of its own with the same tags, not a second pointer to the
    // first font.
    EXPECT_NE(copy, bold);
    EXPECT_EQ(copy->GetCharWidth('a'), 9);
    auto* blank = dynamic_cast<ImageFont*>(Manager().GetFontNoLoad("BLANK"));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->mTagVector.empty());
    EXPECT_EQ(blank->GetCharWidth('a'), 5);
    auto* strip = dynamic_cast<ImageFont*>(Manager().GetFontNoLoad("STRIP"));
    ASSERT_NE(strip, nullptr);
    // The widths from the text file are 4 and 6, which together also fill the 10-pixel strip.
    EXPECT_EQ(strip->GetStringWidth("ab"), 10);
    auto* record = static_cast<ResourceManager::FontRes*>(Manager().mFontMap.Find("STRIP"));
    // The font record holds the strip image, and the picture is reached through it here.
    ASSERT_NE(record->mImage, nullptr);
    EXPECT_EQ(record->mImage->mWidth, 10);
}

TEST_F(ResourceLoadTest, LoadingLookupsLoadOnFirstUseAndThrowingLookupsDoNot)
{
    WritePicture("pic", 2, 1, {0xFF000001, 0xFF000002});
    mDir.Write("main.txt", kFontDescriptor);
    Declare("<Image id=\"PIC\" path=\"pic\"/><Font id=\"FONT\" path=\"main.txt\"/>"
            "<Image id=\"GONE\" path=\"gone\"/>");
    // These two come first on purpose: once GetImage or GetFont has loaded a record, the throwing
    // lookups find it and return it.
    EXPECT_THROW(Manager().GetImageThrow("PIC"), ResourceManagerException);
    EXPECT_THROW(Manager().GetFontThrow("FONT"), ResourceManagerException);
    SharedImageRef pic = Manager().GetImage("PIC");
    ASSERT_NE(pic.GetDDImage(), nullptr);
    EXPECT_EQ(Manager().GetImageThrow("PIC").GetDDImage(), pic.GetDDImage());
    EXPECT_EQ(Manager().GetImage("PIC").GetDDImage(), pic.GetDDImage());
    Font* font = Manager().GetFont("FONT");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Manager().GetFontThrow("FONT"), font);
    // A declared image without a file and an id that was never declared both give an empty result
    // and no exception, so a caller of the loading lookups has to check for null.
    EXPECT_EQ(Manager().GetImage("GONE").GetDDImage(), nullptr);
    EXPECT_EQ(Manager().GetImage("NEVER").GetDDImage(), nullptr);
    EXPECT_EQ(Manager().GetFont("NEVER"), nullptr);
}

TEST_F(ResourceLoadTest, TheAlphaColourOfALoadBelongsToItsThread)
{
    // Only the mask exists: the image takes its colour from the loading thread's alpha colour.
    WritePicture("_ghost", 1, 1, {0xFF000080});
    Declare("<Image id=\"RED\" path=\"ghost\" variant=\"red\" alphacolor=\"FF0000\" nopal=\"\"/>"
            "<Image id=\"WHITE\" path=\"ghost\" nopal=\"\"/>");

    // Two signals fix the order: the other thread sets its colour, this thread loads, then the
    // other thread reads its colour again. A colour shared between threads would make the load and
    // that second reading disagree with the values expected below.
    std::promise<void> set;
    std::promise<void> loaded;
    std::shared_future<void> loadedFuture = loaded.get_future().share();
    std::uint32_t otherAfter = 0;
    std::thread other([&] {
        ImageLib::gAlphaImageColor = 0x00FF00;
        set.set_value();
        loadedFuture.wait();
        otherAfter = ImageLib::gAlphaImageColor;
    });
    set.get_future().wait();
    // The result is stored instead of asserted at once. A failed assertion would leave the
    // function while the other thread is still joinable, and destroying such a thread ends the
    // process.
    const bool ok = Manager().LoadResources("Init");
    loaded.set_value();
    other.join();
    ASSERT_TRUE(ok) << Manager().GetErrorText();
    // Alpha is the mask's blue byte, 0x80, and the colour is the record's own FF0000. WHITE is
    // loaded after RED and names no colour, so its white shows that the setting does not leak into
    // the next record.
    EXPECT_EQ(LoadedImage("RED")->GetBits()[0], 0x80FF0000u);
    EXPECT_EQ(LoadedImage("WHITE")->GetBits()[0], 0x80FFFFFFu);
    EXPECT_EQ(otherAfter, 0x00FF00u);
    EXPECT_EQ(ImageLib::gAlphaImageColor, 0xFFFFFFu);
}

TEST_F(ResourceLoadTest, TheResourceErrorPopupShowsTheManagersText)
{
    // Puts a known text into the manager directly, so no file has to fail first. The call after it
    // passes false and returns, so the process goes on.
    Manager().Fail("Resource file not found: x");
    mApp.ShowResourceError(false);
    const auto& boxes = mBackend.windows.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Resource file not found: x");
}

TEST(ResourceManifestLoad, TheApplicationReadsItsManifestFromThePropertiesFolder)
{
    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    dir.Write("properties/resources.xml",
              "<ResourceManifest><Resources id=\"Init\"><Image id=\"LOGO\" path=\"!program\"/>"
              "</Resources></ResourceManifest>");
    const std::string old = Platform::GetCurrentFolder();
    // The manifest is looked up relative to the current folder, which belongs to the whole
    // process. The inner block destroys the application before the old folder is restored.
    Platform::SetCurrentFolder(dir.Path());
    {
        TeskAppBase app;
        app.LoadResourceManifest();
        // An image with the path !program is counted among all images, asked for with an empty
        // name, but not in its own group.
        EXPECT_EQ(app.mResourceManager->GetNumImages("Init"), 0);
        EXPECT_EQ(app.mResourceManager->GetNumImages(""), 1);
        EXPECT_TRUE(backend.windows.MessageBoxes().empty());
    }
    Platform::SetCurrentFolder(old);
}

TEST(ResourceManifestLoadDeathTest, AMissingManifestEndsTheProcessWithAFailureCode)
{
    // The threadsafe style starts the test program afresh for the child instead of carrying on
    // from a fork, which matters when threads may be running. The folder change happens in the
    // child, so the parent keeps its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TeskTest::TempDir dir;
    EXPECT_EXIT(
        {
            TeskTest::HeadlessBackend backend;
            Platform::SetCurrentFolder(dir.Path());
            TeskAppBase app;
            app.LoadResourceManifest();
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ResourceLoadTest, AFailedMaskLeavesNoHalfMadeImageSoARetryAppliesTheMaskOrFailsAgain)
{
    WritePicture("pic", 2, 2, std::vector<std::uint32_t>(4, 0xFF336699));
    const std::vector<std::uint32_t> mask = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040};
    for (const char* option : {"alphaimage", "alphagrid"})
    {
        SCOPED_TRACE(option);
        mApp.CleanSharedImages();
        // The first round leaves a mask file behind. Without removing it the second option would
        // find its mask at once and the failure would not occur.
        std::remove((mDir.File("mask") + ".png").c_str());
        const std::string path =
            mDir.Write("retry.xml", "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"" +
                                        mDir.Path() + "\"/><Image id=\"X\" path=\"pic\" " + option +
                                        "=\"mask\" nopal=\"\"/></Resources></ResourceManifest>");
        ResourceManager manager(&mApp);
        ASSERT_TRUE(manager.ParseResourcesFile(path)) << manager.GetErrorText();
        EXPECT_FALSE(manager.LoadResources("Init"));
        EXPECT_TRUE(mApp.mSharedImageMap.empty()) << "the image without its mask stays out of the cache";
        // If the first failure had left the picture in the cache, this second load would share it
        // and succeed with the mask silently missing.
        EXPECT_FALSE(manager.LoadResources("Init")) << "the mask is still missing";

        WritePicture("mask", 2, 2, mask);
        ASSERT_TRUE(manager.LoadResources("Init")) << manager.GetErrorText();
        MemoryImage* image = manager.GetImageNoLoad("X").GetMemoryImage();
        ASSERT_NE(image, nullptr);
        // Without rows or columns the picture is a single cel, so a grid mask and a plain mask
        // must give the same pixels; the first is 0x10336699.
        for (std::size_t i = 0; i < mask.size(); ++i)
            EXPECT_EQ(image->GetBits()[i], ((mask[i] & 0xFF) << 24) | 0x336699u) << i;
        // Gives up the reference, so that the cache pass at the start of the next round can free
        // the image and the other option is really tested.
        manager.DeleteResources("Init");
    }
}
