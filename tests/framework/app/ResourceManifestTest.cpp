// Reading resource manifests: declarations, defaults, groups, errors with their positions, and
// the lookups that need no file.
#include "HeadlessApp.h"
#include "MemoryImage.h"
#include "ResourceManager.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

// Runs the resource manager against manifests written to a temporary directory, on top of a
// headless application. A test builds manifest text, has it written and parsed, then checks the
// result, the error text and the entries filed in the manager's maps and group lists. GoogleTest
// builds a new fixture for each test, so nothing declared in one reaches another; within a test,
// successive parses add to the same manager. Checks also read the manager's members directly,
// which ties them to details such as the load position and the sharing of text in the arena.
class ResourceManifestTest : public ::testing::Test
{
protected:
    // Writes the manifest text and parses it; the result of the parse.
    bool Parse(const std::string& text, const std::string& name = "resources.xml")
    {
        // A test that parses twice passes another name, so that the second manifest is a file of
        // its own beside the first.
        mPath = mDir.Write(name, text);
        return Manager().ParseResourcesFile(mPath);
    }

    ResourceManager& Manager() { return *mApp.mResourceManager; }

    // The id must be the full one, with any prefix. An unknown id gives null, which the cast
    // keeps, so callers that are unsure assert on the pointer first.
    ResourceManager::ImageRes* Image(const std::string& id)
    {
        return static_cast<ResourceManager::ImageRes*>(Manager().mImageMap.Find(id));
    }

    // Members are built in this order and destroyed in reverse, so the backend exists before the
    // application and outlives it.
    TeskTest::HeadlessBackend mBackend;
    TeskAppBase mApp;
    TeskTest::TempDir mDir;
    std::string mPath;
};

std::string Manifest(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + body + "</ResourceManifest>\n";
}

} // namespace

TEST_F(ResourceManifestTest, DefaultsPrefixPathsAndIdsAndProgramResourcesStayAsWritten)
{
    // The default path ends in a backslash in the XML; the expected paths below show it turned
    // into a forward slash.
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"Init\">\n"
                               "  <SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\n"
                               "  <Image path=\"title\"/>\n"
                               "  <Image id=\"LOGO\" path=\"!program\"/>\n"
                               "  <Image id=\"HERO\" path=\"people/hero.png\"/>\n"
                               "</Resources>\n")))
        << Manager().GetErrorText();
    // This image has no id, so its path "title" serves as one and then gets the prefix: "IMAGE_" +
    // "title".
    ResourceManager::ImageRes* title = Image("IMAGE_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->mPath, "images/title");
    EXPECT_EQ(title->mResGroup, "Init");
    EXPECT_FALSE(title->mFromProgram);
    ResourceManager::ImageRes* logo = Image("IMAGE_LOGO");
    ASSERT_NE(logo, nullptr);
    // The leading mark keeps the default path away from "!program", while the id still takes its
    // prefix.
    EXPECT_EQ(logo->mPath, "!program");
    EXPECT_TRUE(logo->mFromProgram);
    ASSERT_NE(Image("IMAGE_HERO"), nullptr);
    EXPECT_EQ(Image("IMAGE_HERO")->mPath, "images/people/hero.png");

    // Three images are declared but only two count here, since the program resource is left out.
    // The per-map count in the next line includes it, and its empty name covers all groups.
    EXPECT_EQ(Manager().CountGroupResources("Init"), 2);
    EXPECT_EQ(Manager().GetNumImages(""), 3);
    // The program resource is never loaded, so the group's loading does not touch it.
    EXPECT_EQ(Manager().GetImage("IMAGE_LOGO").GetMemoryImage(), nullptr);
}

TEST_F(ResourceManifestTest, GroupNamesIgnoreCaseAndDefaultsCarryIntoLaterGroupsAndManifests)
{
    // The id prefix is written "P_/", yet the ids expected below start with plain "P_": the
    // trailing slash is dropped from a prefix but kept for a path.
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"init\"><SetDefaults path=\"a/\" idprefix=\"P_/\"/>"
                               "<Image path=\"one\"/></Resources>"
                               "<Resources id=\"Init\"><Sound path=\"two\"/></Resources>")));
    // No defaults are set in this manifest. Its font still becomes "P_three" at "a/f.txt", through
    // those the first manifest left behind.
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"INIT\"><Font id=\"three\" path=\"f.txt\"/></Resources>"),
                      "second.xml"));
    // "init", "Init" and "INIT" share one map entry, whose list keeps declaration order across
    // resource kinds and files.
    ASSERT_EQ(Manager().mResGroupMap.size(), 1u);
    const ResourceManager::ResList& list = Manager().mResGroupMap.begin()->second;
    std::vector<std::string> ids;
    for (const ResourceManager::BaseRes* res : list)
        ids.push_back(res->mId.str() + "=" + res->mPath.str());
    EXPECT_EQ(ids, (std::vector<std::string>{"P_one=a/one", "P_two=a/two", "P_three=a/f.txt"}));
    // Per-map counts compare the declaring group's name exactly.
    EXPECT_EQ(Manager().GetNumSounds("Init"), 1);
    EXPECT_EQ(Manager().GetNumSounds("init"), 0);
    // The shared list holds three resources, but only the image was declared under the spelling
    // "init"; the sound came under "Init" and the font under "INIT".
    EXPECT_EQ(Manager().CountGroupResources("init"), 1);
}

TEST_F(ResourceManifestTest, BadManifestsGiveTheFirstErrorWithItsPosition)
{
    // One faulty manifest, with the message and the line it must produce.
    struct Case
    {
        std::string text;
        std::string error; // without the position
        // Counted from 1 in the raw text, because these cases are not wrapped by Manifest().
        int line;
    };
    const std::vector<Case> cases = {
        {"", "Expecting ResourceManifest tag", 1},
        {"<Other/>", "Expecting ResourceManifest tag", 1},
        {"<ResourceManifest>\n<Group id=\"a\"/>\n</ResourceManifest>", "Invalid Section 'Group'", 2},
        {"<ResourceManifest>\nstray\n<Resources id=\"a\"/></ResourceManifest>",
         "Element Not Expected 'stray'", 3},
        {"<ResourceManifest>\n<Resources>\n</Resources></ResourceManifest>", "No id specified.", 2},
        {"<ResourceManifest><Resources id=\"a\">\n<Image id=\"A\" path=\"a\"><Image id=\"B\" path=\"b\"/>"
         "</Image></Resources></ResourceManifest>",
         "Unexpected element found.", 2},
        {"<ResourceManifest><Resources id=\"a\">\n<Picture path=\"a\"/></Resources></ResourceManifest>",
         "Invalid Section 'Picture'", 2},
        {"<ResourceManifest><Resources id=\"a\">\ntext</Resources></ResourceManifest>",
         "Element Not Expected 'text'", 2},
        {"<ResourceManifest><Resources id=\"a\">\n\n<Image id=\"A\"/></Resources></ResourceManifest>",
         "No path specified.", 3},
        {"<ResourceManifest><Resources id=\"a\">\n<Sound path=\"\"/></Resources></ResourceManifest>",
         "No path specified.", 2},
        {"<ResourceManifest><Resources id=\"a\"><Image path=\"x\"/>\n<Image id=\"x\" path=\"y\"/>"
         "</Resources></ResourceManifest>",
         "Resource already defined.", 2},
        {"<ResourceManifest><Resources id=\"a\">\n<Image path=\"x\" anim=\"bounce\"/></Resources>"
         "</ResourceManifest>",
         "Invalid animation type.", 2},
        {"<ResourceManifest><Resources id=\"a\">\n<Font path=\"!sys:Arial\" size=\"0\"/></Resources>"
         "</ResourceManifest>",
         "SysFont needs point size", 2},
        {"<ResourceManifest><Resources id=\"a\">\n<Font path=\"!sys:Arial\"/></Resources></ResourceManifest>",
         "SysFont needs point size", 2},
        {"<ResourceManifest>\n<Resources id=\"a\">\n</Other></ResourceManifest>",
         "End 'Other' Doesn't Match Start 'Resources'", 3},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A new manager for each case, because a manager keeps its first error: with a shared one,
        // later cases would see the message of the first.
        ResourceManager manager(&mApp);
        // The running index gives every case its own file, and the file's path is part of the
        // expected message.
        const std::string path = mDir.Write("bad" + std::to_string(index++) + ".xml", c.text);
        EXPECT_FALSE(manager.ParseResourcesFile(path)) << c.text;
        EXPECT_TRUE(manager.HadError());
        const std::string position = " on Line " + std::to_string(c.line) + " in File '" + path + "'";
        EXPECT_EQ(manager.GetErrorText(), c.error + position) << c.text;
        // The parser must not stay behind after a failed parse; the pointer is null again.
        EXPECT_EQ(manager.mXMLParser, nullptr);
    }
}

TEST_F(ResourceManifestTest, AMissingManifestNamesItsPathWithoutPosition)
{
    // Only the path is formed here; nothing is written, so opening the manifest fails before there
    // is any line to report.
    const std::string path = mDir.File("absent.xml");
    EXPECT_FALSE(Manager().ParseResourcesFile(path));
    EXPECT_EQ(Manager().GetErrorText(), "Resource file not found: " + path);
}

// A reparse changes known entries in place and adds new ones, whereas a plain parse rejects an id
// that exists.
TEST_F(ResourceManifestTest, ReparsingUpdatesPathAndAttributesOfDeclaredIds)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"A\"><Image id=\"x\" path=\"old\" rows=\"2\"/></Resources>")));
    ResourceManager::ImageRes* first = Image("x");
    // Written without Parse(), since the first reading of this file has to be the reparse.
    const std::string path = mDir.Write("again.xml", Manifest("<Resources id=\"B\">\n"
                                                              "<Image id=\"x\" path=\"new\" cols=\"3\"/>\n"
                                                              "<Image id=\"y\" path=\"other\"/>\n"
                                                              "</Resources>"));
    ASSERT_TRUE(Manager().ReparseResourcesFile(path)) << Manager().GetErrorText();
    // The permission for duplicates lasts only for the reparse. If it stayed set, the plain parse
    // at the end would accept the repeated id.
    EXPECT_FALSE(Manager().mAllowAlreadyDefinedResources);
    // The same object is still in the map, so pointers taken before a reparse remain usable.
    EXPECT_EQ(Image("x"), first);
    EXPECT_EQ(first->mPath, "new");
    EXPECT_EQ(first->GetExtra().mCols, 3);
    // The entry stays in the group that first declared it, even though the second file lists it
    // under "B".
    EXPECT_EQ(first->mResGroup, "A");
    // Attributes are replaced as a set, not merged: "rows" was in the old element only and is
    // gone.
    EXPECT_EQ(first->mXMLAttributes.count("rows"), 0u);
    // "x" is not filed a second time: "A" keeps its one entry and "B" receives only "y".
    EXPECT_EQ(Manager().mResGroupMap["A"].size(), 1u);
    EXPECT_EQ(Manager().mResGroupMap["B"].size(), 1u);

    // Without the reparse the same file fails on its first element.
    EXPECT_FALSE(Manager().ParseResourcesFile(path));
    EXPECT_EQ(Manager().GetErrorText(), "Resource already defined. on Line 4 in File '" + path + "'");
}

// One manifest covers defaults, flags, limits and animation, with an image for each concern, so a
// failure points to one kind of attribute.
TEST_F(ResourceManifestTest, ImageAttributes)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"g\"><SetDefaults path=\"pics\"/>"
                               "<Image id=\"plain\" path=\"p\"/>"
                               "<Image id=\"all\" path=\"q\" nopal=\"\" a4r4g4b4=\"0\" a8r8g8b8=\"\" "
                               "ddsurface=\"\" minsubdivide=\"\" alphaimage=\"qa\" alphagrid=\"qg\" "
                               "alphacolor=\"ff8000\" variant=\"Big\" rows=\"2\" cols=\"4\" nobits2d=\"\"/>"
                               "<Image id=\"zero\" path=\"z\" rows=\"0\" cols=\"-3\"/>"
                               "<Image id=\"huge\" path=\"h\" rows=\"999999999\" anim=\"PingPong\"/>"
                               "<Image id=\"anim\" path=\"a\" anim=\"Loop\" rows=\"3\" framedelay=\"40\" "
                               "perframedelay=\"50,,70\" begindelay=\"5\"/>"
                               "<Image id=\"map\" path=\"m\" anim=\"once\" cols=\"4\" framemap=\"3, 1,2\"/>"
                               "</Resources>")))
        << Manager().GetErrorText();
    // With no optional attributes an image is palletized, has a white alpha color, is a single
    // cell and does not animate. The default path "pics" has no slash at its end, so one is put
    // in.
    ResourceManager::ImageRes* plain = Image("plain");
    EXPECT_TRUE(plain->mPalletize);
    EXPECT_EQ(plain->GetExtra().mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(plain->GetExtra().mRows, 1);
    EXPECT_EQ(plain->GetExtra().mAnimInfo.mType, AnimType_None);
    EXPECT_EQ(plain->mPath, "pics/p");

    ResourceManager::ImageRes* all = Image("all");
    EXPECT_FALSE(all->mPalletize);
    // These flags go by presence, not value: a4r4g4b4="0" still switches its flag on, and so do
    // the empty ones.
    EXPECT_TRUE(all->mA4R4G4B4 && all->mA8R8G8B8 && all->mDDSurface && all->mMinSubdivide);
    // No display: drawing is not in 3D, so nobits2d counts.
    EXPECT_TRUE(all->mNoBits);
    // The alpha images take the default path like the image itself; the variant further down stays
    // as written.
    EXPECT_EQ(all->GetExtra().mAlphaImage, "pics/qa");
    EXPECT_EQ(all->GetExtra().mAlphaGridImage, "pics/qg");
    // The text "ff8000" is read as hexadecimal, while the attribute list keeps the original
    // spelling.
    EXPECT_EQ(all->GetExtra().mAlphaColor, 0xFF8000u);
    EXPECT_EQ(all->GetExtra().mVariant, "Big");
    EXPECT_EQ(all->GetExtra().mRows, 2);
    EXPECT_EQ(all->GetExtra().mCols, 4);
    EXPECT_EQ(all->mXMLAttributes.at("alphacolor"), "ff8000");

    // Row and column counts below 1 are raised to 1, so both 0 and -3 end up as one cell.
    EXPECT_EQ(Image("zero")->GetExtra().mRows, 1);
    EXPECT_EQ(Image("zero")->GetExtra().mCols, 1);
    // The upper limit is 65536 and applies before the frame map is built, which keeps the map's
    // size bounded as well.
    EXPECT_EQ(Image("huge")->GetExtra().mRows, 65536);
    // A ping-pong runs forward and back without repeating either end, so n frames need 2n - 2
    // entries: 4 frames give 0 1 2 3 2 1, and 65536 give 131070.
    EXPECT_EQ(Image("huge")->GetExtra().mAnimInfo.mFrameMap.size(), 65536u * 2 - 2);

    const AnimationInfo& anim = Image("anim")->GetExtra().mAnimInfo;
    EXPECT_EQ(anim.mType, AnimType_Loop);
    EXPECT_EQ(anim.mFrameDelay, 40);
    // 50, 0, 70: the begin delay replaces the first, the empty entry takes the frame delay.
    EXPECT_EQ(anim.mFrameDelays, (std::vector<int>{5, 40, 70}));
    // The sum of the final delays, 5 + 40 + 70, not of the values as written.
    EXPECT_EQ(anim.mTotalTime, 115);
    const AnimationInfo& map = Image("map")->GetExtra().mAnimInfo;
    EXPECT_EQ(map.mType, AnimType_Once);
    // The space after the first comma is ignored. The frame count follows the three entries of the
    // map, not the four columns.
    EXPECT_EQ(map.mFrameMap, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(map.mFrameCount, 3);
}

TEST_F(ResourceManifestTest, SoundAndFontAttributes)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"g\">"
                               "<Sound id=\"s\" path=\"s\" volume=\"0.25\" pan=\"-300\"/>"
                               "<Sound id=\"t\" path=\"t\"/>"
                               "<Font id=\"sys\" path=\"!sys:Deja Vu\" size=\"14\" bold=\"\" shadow=\"\"/>"
                               "<Font id=\"strip\" path=\"w.txt\" image=\"fonts\\strip\" tags=\"A, B\"/>"
                               "<Font id=\"ref\" path=\"!ref:sys\"/>"
                               "</Resources>")));
    auto* s = static_cast<ResourceManager::SoundRes*>(Manager().mSoundMap.Find("s"));
    EXPECT_DOUBLE_EQ(s->mVolume, 0.25);
    EXPECT_EQ(s->mPanning, -300);
    // Parsing loads nothing, so the sound has no id yet and holds -1.
    EXPECT_EQ(s->mSoundId, -1);
    auto* t = static_cast<ResourceManager::SoundRes*>(Manager().mSoundMap.Find("t"));
    // A volume that is not given is stored as -1, which sets it apart from a written 0; a missing
    // pan is simply 0.
    EXPECT_DOUBLE_EQ(t->mVolume, -1.0);
    EXPECT_EQ(t->mPanning, 0);

    auto* sys = static_cast<ResourceManager::FontRes*>(Manager().mFontMap.Find("sys"));
    EXPECT_TRUE(sys->mSysFont);
    // For a system font the "!sys:" mark is cut off and the rest is the face name, spaces
    // included. The "!ref:" path at the end keeps its mark.
    EXPECT_EQ(sys->mPath, "Deja Vu");
    EXPECT_EQ(sys->mSize, 14);
    EXPECT_TRUE(sys->mBold && sys->mShadow);
    EXPECT_FALSE(sys->mItalic || sys->mUnderline);
    auto* strip = static_cast<ResourceManager::FontRes*>(Manager().mFontMap.Find("strip"));
    EXPECT_FALSE(strip->mSysFont);
    // The strip's image path is kept as written, with its backslash, unlike the default path in
    // the first test.
    EXPECT_EQ(strip->mImagePath, "fonts\\strip");
    EXPECT_EQ(strip->mTags, "A, B");
    EXPECT_EQ(static_cast<ResourceManager::FontRes*>(Manager().mFontMap.Find("ref"))->mPath, "!ref:sys");
}

TEST_F(ResourceManifestTest, ThrowingLookupsNameTheirOwnResourceAndNeverLoad)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"g\"><Image id=\"pic\" path=\"missing\"/>"
                               "<Image id=\"prog\" path=\"!program\"/><Sound id=\"snd\" path=\"!program\"/>"
                               "<Font id=\"fnt\" path=\"!program\"/></Resources>")));
    // Caught by hand instead of with EXPECT_THROW, because the text carried by the exception is
    // checked too.
    try
    {
        Manager().GetImageThrow("nothing");
        FAIL() << "no exception";
    }
    catch (const ResourceManagerException& e)
    {
        EXPECT_EQ(e.mText, "Image resource not found: nothing");
    }
    EXPECT_EQ(Manager().GetErrorText(), "Image resource not found: nothing");
    // A later lookup names its own id; the recorded error stays the first one.
    try
    {
        Manager().GetSoundThrow("snd");
        FAIL() << "no exception";
    }
    catch (const ResourceManagerException& e)
    {
        EXPECT_EQ(e.mText, "Sound resource not found: snd");
    }
    // By default a program resource that nobody has supplied counts as not found, for fonts as for
    // sounds.
    EXPECT_THROW(Manager().GetFontThrow("fnt"), ResourceManagerException);
    // Declared but not loaded: no load happens, so no load error is recorded.
    EXPECT_THROW(Manager().GetImageThrow("pic"), ResourceManagerException);
    // The file "missing" does not exist, so an attempted load would have been an error; the text
    // is still that of the very first lookup.
    EXPECT_EQ(Manager().GetErrorText(), "Image resource not found: nothing");

    // From here on, absent program resources give empty values: a null image, sound id -1 and a
    // null font. The ordinary image "pic" must go on throwing.
    Manager().SetAllowMissingProgramResources(true);
    EXPECT_EQ(Manager().GetImageThrow("prog").GetMemoryImage(), nullptr);
    EXPECT_EQ(Manager().GetSoundThrow("snd"), -1);
    EXPECT_EQ(Manager().GetFontThrow("fnt"), nullptr);
    EXPECT_THROW(Manager().GetImageThrow("pic"), ResourceManagerException);

    // The image is handed to the manager and the test never deletes it. The pointer must not be
    // used after DeleteImage() below.
    MemoryImage* image = new MemoryImage;
    ASSERT_TRUE(Manager().ReplaceImage("prog", image));
    EXPECT_EQ(Manager().GetImageThrow("prog").GetMemoryImage(), image);
    // A program image is held unshared: the loading lookup does not give it.
    EXPECT_EQ(Manager().GetImage("prog").GetMemoryImage(), nullptr);
    EXPECT_EQ(Manager().GetImageNoLoad("prog").GetMemoryImage(), image);
    EXPECT_TRUE(Manager().ReplaceSound("snd", 7));
    EXPECT_EQ(Manager().GetSoundThrow("snd"), 7);
    // An undeclared id cannot be supplied from outside; replacing works only for ids a manifest
    // has named.
    EXPECT_FALSE(Manager().ReplaceImage("unknown", nullptr));
    EXPECT_TRUE(Manager().DeleteImage("prog"));
    EXPECT_EQ(Manager().GetImageNoLoad("prog").GetMemoryImage(), nullptr);
    // An unknown id gives an empty attribute list, not an exception.
    EXPECT_TRUE(Manager().GetImageAttributes("unknown").empty());
    EXPECT_EQ(Manager().GetImageAttributes("pic").at("path"), "missing");
}

TEST_F(ResourceManifestTest, ProgramResourcesAreSkippedByGroupLoading)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"g\"><Image id=\"prog\" path=\"!program\"/>"
                               "<Image id=\"scratch\" path=\"!scratch\"/></Resources>")));
    // Only "scratch" counts, so the loading loop below has a single step to make.
    EXPECT_EQ(Manager().CountGroupResources("g"), 1);
    Manager().StartLoadResources("g");
    EXPECT_TRUE(Manager().LoadNextResource());
    // False marks the end of the group here; it does not by itself mean failure, which is why the
    // error state is checked next.
    EXPECT_FALSE(Manager().LoadNextResource());
    EXPECT_FALSE(Manager().HadError());
    // "!scratch" names no file, yet loading it produces an image.
    EXPECT_NE(Manager().GetImageNoLoad("scratch").GetDDImage(), nullptr);
}

TEST_F(ResourceManifestTest, DumpListsTheCurrentGroup)
{
    ASSERT_TRUE(Parse(Manifest("<Resources id=\"g\"><Image id=\"prog\" path=\"!program\"/>"
                               "<Image id=\"i\" path=\"!i\"/><Sound id=\"s\" path=\"s\"/>"
                               "<Font id=\"f\" path=\"f\"/></Resources>")));
    // The group was declared as "g". The lookup ignores case, but the dump prints the name as it
    // was passed here.
    Manager().StartLoadResources("G");
    // One step passes over "prog" and loads "i", which leaves the load position at "s". The dump
    // marks that place just before the entry "s".
    ASSERT_TRUE(Manager().LoadNextResource());
    std::string dump;
    Manager().DumpCurResGroup(dump);
    // All four entries are dumped, including the program resource that group loading skips.
    EXPECT_EQ(dump, "About to dump 4 elements from current res group name G\r\n"
                    "prog: !program\r\n     res is from program\r\n"
                    "i: !i\r\n     res is an image\r\n"
                    "iterator has reached mCurResGroupItr\r\n"
                    "s: s\r\n     res is a sound\r\n"
                    "f: f\r\n     res is a font\r\n"
                    "Done dumping resources\r\n");
    Manager().mCurResGroup = "none";
    // The string still holds the first dump; the comparison passes only because it is replaced,
    // not appended to.
    Manager().DumpCurResGroup(dump);
    EXPECT_EQ(dump,
              "About to dump 0 elements from current res group name none\r\nDone dumping resources\r\n");
}

// Checks that equal texts share storage, first by comparing addresses and then by the total size
// of the text blocks.
TEST_F(ResourceManifestTest, ManyEntriesKeepTheirTextOnceInTheArena)
{
    // Two groups of images and sounds: one written as is, one under path and id prefixes.
    constexpr int kEntries = 20000;
    std::string body = "<Resources id=\"Plain\">\n";
    char line[160];
    for (int i = 0; i < kEntries / 2; ++i)
    {
        std::snprintf(line, sizeof line, "  <%s id=\"RES_%05d\" path=\"pictures/item%05d\" rows=\"2\"/>\n",
                      i % 2 == 0 ? "Image" : "Sound", i, i);
        body += line;
    }
    // The second group uses the numbers from 0 again, so its ids differ from the first group's
    // only by the prefix "P_". Without it the images would be duplicates.
    body += "</Resources>\n<Resources id=\"Prefixed\">\n<SetDefaults path=\"more\" idprefix=\"P_\"/>\n";
    for (int i = 0; i < kEntries / 2; ++i)
    {
        std::snprintf(line, sizeof line, "  <Image id=\"RES_%05d\" path=\"item%05d\" variant=\"big\"/>\n", i,
                      i);
        body += line;
    }
    body += "</Resources>\n";
    const std::string text = Manifest(body);
    ASSERT_TRUE(Parse(text)) << Manager().GetErrorText();
    ASSERT_EQ(Manager().CountGroupResources(""), kEntries);

    const ResourceManager::ImageRes* first = Image("RES_00000");
    const ResourceManager::ImageRes* prefixed = Image("P_RES_00000");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(prefixed, nullptr);
    EXPECT_EQ(prefixed->mPath, "more/item00000");
    EXPECT_EQ(prefixed->GetExtra().mVariant, "big");
    for (const auto& [group, list] : Manager().mResGroupMap)
    {
        // Any entry will do as the reference, since all must share the same texts. ASSERT_EQ on
        // two const char pointers compares addresses, not characters, and that is the point of the
        // checks below.
        const ResourceManager::BaseRes* head = list.front();
        for (const ResourceManager::BaseRes* res : list)
        {
            // Repeated names are one text: the group and every attribute name.
            ASSERT_EQ(res->mResGroup.c_str(), head->mResGroup.c_str());
            // All elements of a group are written with the same attributes in the same order, so
            // position i means the same name in both lists. Equal sizes keep the index within the
            // reference's list.
            ASSERT_EQ(res->mXMLAttributes.size(), head->mXMLAttributes.size());
            for (std::size_t i = 0; i < res->mXMLAttributes.size(); ++i)
                ASSERT_EQ(res->mXMLAttributes[i].first.c_str(), head->mXMLAttributes[i].first.c_str());
            // Unprefixed ids and paths are the attributes' own text.
            if (group == "Plain")
            {
                ASSERT_EQ(res->mId.c_str(), res->mXMLAttributes.at("id").c_str());
                ASSERT_EQ(res->mPath.c_str(), res->mXMLAttributes.at("path").c_str());
            }
            else
            {
                // The prefixed group contains images only, so the cast fits every entry in it. Its
                // ids and paths are joined from two parts and cannot be the attribute's text, so
                // only the variant is compared.
                const auto* image = static_cast<const ResourceManager::ImageRes*>(res);
                ASSERT_EQ(image->GetExtra().mVariant.c_str(), res->mXMLAttributes.at("variant").c_str())
                    << "a variant is taken as written";
            }
        }
    }
    // Each entry's text is held about once: ids, paths and values with their lengths take less
    // than the lines that wrote them.
    EXPECT_LE(Manager().mArena.GetTextBlockBytes(), text.size());
}

TEST_F(ResourceManifestTest, IdsAndPathsOfEveryLengthKeepTheirTextAndAreFound)
{
    // Lengths about the point where a text's length no longer fits the byte in front of it.
    const std::vector<std::size_t> lengths = {1, 2, 253, 254, 255, 256, 4095, 70000};
    std::string body = "<Resources id=\"g\">";
    for (std::size_t length : lengths)
    {
        // One letter repeated, chosen by length: 253 gives 't', 254 gives 'u'. The eight lengths
        // give eight different letters, so an id cut or extended by one character can't match its
        // neighbour.
        const std::string id(length, static_cast<char>('a' + length % 26));
        // The image and the sound share an id without clashing, because each kind has its own map.
        // The extra "p" makes the path one longer than the id, so the pair tries two lengths at
        // once.
        body += "<Image id=\"" + id + "\" path=\"p" + id + "\"/><Sound id=\"" + id + "\" path=\"!s\"/>";
    }
    ASSERT_TRUE(Parse(Manifest(body + "</Resources>"))) << Manager().GetErrorText();
    for (std::size_t length : lengths)
    {
        const std::string id(length, static_cast<char>('a' + length % 26));
        const ResourceManager::ImageRes* image = Image(id);
        ASSERT_NE(image, nullptr) << length;
        EXPECT_EQ(image->mId.size(), length);
        EXPECT_EQ(image->mId.str(), id);
        EXPECT_EQ(image->mPath.str(), "p" + id);
        // Also shows that the stored text ends in a null character just where its recorded length
        // says.
        EXPECT_EQ(std::strlen(image->mPath.c_str()), length + 1);
        EXPECT_NE(Manager().mSoundMap.Find(id), nullptr) << length;
        // One character short or long is another id.
        EXPECT_EQ(Manager().mImageMap.Find(id.substr(1)), nullptr) << length;
        EXPECT_EQ(Manager().mImageMap.Find(id + id[0]), nullptr) << length;
    }
    // The sounds with the same ids are not counted among the images.
    EXPECT_EQ(Manager().GetNumImages(""), static_cast<int>(lengths.size()));
}

TEST_F(ResourceManifestTest, AManifestOfManyEntriesHoldsAtMostThreeTimesItsSize)
{
    // Lines like a game's: an id and a path each, three images to a sound, in two groups.
    constexpr int kEntries = 40000;
    std::string body = "<Resources id=\"First\">\n";
    char line[128];
    for (int i = 0; i < kEntries; ++i)
    {
        if (i == kEntries / 2)
            body += "</Resources>\n<Resources id=\"Second\">\n";
        // Numbers divisible by 4 are sounds, so 0 is a sound while 1, 2 and 3 are images.
        const bool image = i % 4 != 0;
        std::snprintf(line, sizeof line, "  <%s id=\"%s_%06d\" path=\"%s/item%06d\"/>\n",
                      image ? "Image" : "Sound", image ? "IMAGE" : "SOUND", i, image ? "images" : "sounds",
                      i);
        body += line;
    }
    body += "</Resources>\n";
    const std::string text = Manifest(body);
    ASSERT_TRUE(Parse(text)) << Manager().GetErrorText();
    ASSERT_EQ(Manager().CountGroupResources(""), kEntries);
    const std::size_t held = Manager().GetManifestBytes();
    // The limit is relative to the manifest's own size, so it still holds if the number of entries
    // or the length of the lines changes.
    EXPECT_LE(held, 3 * text.size()) << held / kEntries << " bytes an entry";

    // A second manifest of the same size costs about as much again, not more.
    for (std::size_t at = body.find("id=\""); at != std::string::npos; at = body.find("id=\"", at + 1))
        body[at + 4] = 'X';
    // The loop above overwrote the first character of every id, groups included: "IMAGE_000001"
    // became "XMAGE_000001" and "First" became "Xirst". The text keeps its length and no id
    // collides with the first manifest.
    ASSERT_TRUE(Parse(Manifest(body), "more.xml")) << Manager().GetErrorText();
    ASSERT_EQ(Manager().CountGroupResources(""), 2 * kEntries);
    // This total covers both manifests, so the limit is twice the earlier one.
    EXPECT_LE(Manager().GetManifestBytes(), 6 * text.size());
    EXPECT_NE(Manager().mImageMap.Find("XMAGE_000001"), nullptr);
    // Entries of the first manifest must still be found after the second has been added.
    EXPECT_NE(Manager().mSoundMap.Find("SOUND_000000"), nullptr);
    // Number 1 was written as an image, so the sound map must not know it.
    EXPECT_EQ(Manager().mSoundMap.Find("SOUND_000001"), nullptr);
}
