/*
 * Carries out the script steps that change screens: moving between them, weather, quakes, lighting
 * and turning a scene into a search scene. ExecuteScreenStep sorts the kinds into three stages:
 * those that work on the whole ScreenSelect, those that need the record's own screen, and those
 * that also need that screen's loaded scene. A step that lacks what its stage needs is passed over
 * and counts as done, so the script goes on. Navigation, quake and search scene setup have methods
 * of their own, and the last one rebuilds the screen's item list at random.
 */
#include "ClassicRandom.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptValue.h"

namespace Tesk
{

namespace
{

// The limit on the random list of a search scene. The sought item and part objects are exempt from
// thinning, so a scene with many parts can still list more.
constexpr std::size_t kMaxHoSceneItems = 12;

std::string Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = SceneText::UpperAscii(c);
    return upper;
}

} // namespace

// Null stands for a record without a screen: global records carry index -1, and an index past the
// end of the list is refused as well.
ScreenRecord* Player::ScreenOf(const ScriptRecord* record)
{
    if (mScreenSelect == nullptr || record == nullptr || record->mScreenIndex < 0 ||
        static_cast<std::size_t>(record->mScreenIndex) >= mScreenSelect->mScreens.size())
        return nullptr;
    return &mScreenSelect->mScreens[static_cast<std::size_t>(record->mScreenIndex)];
}

bool Player::ExecuteScreenStep(int kind, const std::string& argument, ScriptRecord* record, bool instant)
{
    // With no screens every step counts as done, but IFSCENE is a question and has to answer no.
    if (mScreenSelect == nullptr)
        return kind != IFSCENE;
    ScreenSelect& screens = *mScreenSelect;
    switch (kind)
    {
    case NAV:
        ExecuteNav(argument, instant);
        return true;
    case IFSCENE:
        return screens.FindScreen(Upper(argument).c_str()) == screens.mActiveScreen;
    case GUI:
        screens.mGuiVisible = ParseScriptInteger(argument.c_str()) > 0;
        if (screens.mGuiVisible)
        {
            screens.mPanel->mAlpha = 0;
            screens.GoToScreen(screens.mActiveScreen);
        }
        return true;
    case FREEZE:
        // A bare FREEZE stores -1, which keeps it apart from a FREEZE given a number.
        screens.mHeldDelay = argument.empty() ? -1.0f : ParseScriptValue(argument.c_str());
        return true;
    case RAIN:
        screens.mRain = ParseScriptInteger(argument.c_str()) > 0;
        // An instant run jumps to the end value of the rain. A normal run sets only the flag here
        // and leaves the amount as it was.
        if (instant)
            screens.mRainAmount = screens.mRain ? 1.0f : 0.0f;
        return true;
    case QUAKE:
        // An instant run leaves out the shaking altogether, since it would leave no lasting state
        // to catch up with.
        if (!instant)
            ExecuteQuake(argument, record);
        return true;
    default:
        break;
    }
    // The rest act on the record's own screen: a global item has none, and they do nothing.
    ScreenRecord* screen = ScreenOf(record);
    if (screen == nullptr)
        return true;
    KivFile* scene = screen->mScene;
    int value = ParseScriptInteger(argument.c_str());
    switch (kind)
    {
    case PARENT: {
        // The parent's name is kept even when no such screen exists yet. Outdoor and rain type are
        // copied once, at this moment: an INDOOR, OUTDOOR or RAINTYPE step must come after PARENT
        // to override them, and later changes to the parent do not carry over.
        screen->mParent = Upper(argument);
        int parent = screens.FindScreen(screen->mParent.c_str());
        if (parent >= 0)
        {
            const ScreenRecord& source = screens.mScreens[static_cast<std::size_t>(parent)];
            screen->mOutdoor = source.mOutdoor;
            screen->mRainType = source.mRainType;
            if (scene != nullptr)
                scene->mScrolls = 0;
        }
        return true;
    }
    case INDOOR:
        screen->mOutdoor = 0;
        return true;
    case OUTDOOR:
        screen->mOutdoor = 1;
        return true;
    case WATER:
        screen->mWater = 1;
        return true;
    case TRANSITION:
        screen->mTransition = value > 0;
        return true;
    case RAINTYPE:
        screen->mRainType = value;
        return true;
    case HOSCENE:
        ExecuteHoScene(argument, *screen);
        return true;
    case PUZZLE:
        ExecutePuzzle(argument, *screen);
        return true;
    default:
        break;
    }
    // The kinds above touch only the screen record and work without a scene. Those below write
    // into the scene itself.
    if (scene == nullptr)
        return true;
    switch (kind)
    {
    case DARKNESS:
        scene->mDarkness = value;
        break;
    case FLASHLIGHT:
        scene->mFlashlightOn = value > 0;
        break;
    case UV_LAMP:
        scene->mUvLampOn = value > 0;
        break;
    case ZPARAM:
        scene->mZParam = ParseScriptValue(argument.c_str());
        break;
    case PARALLAX:
        // A shift of 0 leaves the scroll setting alone, but the layers of all objects are
        // flattened whatever the value.
        scene->mCentreShiftX = value;
        if (value != 0)
            scene->mScrolls = 0;
        for (auto& object : scene->mObjects)
        {
            object->mLayer = 0;
            object->mZLayer = 0;
        }
        break;
    default:
        break;
    }
    return true;
}

void Player::ExecuteNav(const std::string& argument, bool instant)
{
    ScreenSelect& screens = *mScreenSelect;
    screens.CloseHelp(false);
    std::string name = Upper(argument);
    int target = screens.FindScreen(name.c_str());
    // PREV means the return screen only when no screen bears that name, as the lookup by name
    // comes first.
    if (target == -1 && name == "PREV")
        target = screens.ReturnScreen();
    // A name that is no screen goes nowhere.
    if (target < 0)
        return;
    // Going to the screen already shown is skipped in a normal run, while an instant run enters it
    // again.
    if (target != screens.mActiveScreen || instant)
        screens.GoToScreen(target);
    // An instant run cannot wait for a zoom to play out, so it goes straight on to the active
    // screen's parent and clears the flag.
    if (instant && screens.mZoomLeaving)
    {
        ScreenRecord* active = screens.GetActiveScreen();
        if (active != nullptr)
            screens.GoToScreen(screens.FindScreen(active->mParent.c_str()));
        screens.mZoomLeaving = 0;
    }
}

void Player::ExecuteQuake(const std::string& argument, ScriptRecord* record)
{
    // An argument picks the screen by name, and without one the record's own screen shakes. A name
    // that matches nothing does not fall back to the record's screen.
    ScreenRecord* screen = nullptr;
    if (!argument.empty())
    {
        for (ScreenRecord& candidate : mScreenSelect->mScreens)
            if (SceneText::EqualsNoCase(candidate.mName, argument))
            {
                screen = &candidate;
                break;
            }
    }
    else
        screen = ScreenOf(record);
    if (screen == nullptr || screen->mScene == nullptr)
        return;
    KivFile& scene = *screen->mScene;
    // Quakes add up: a second one before the first has weakened brings 0.3 to 0.6.
    scene.mQuake += 0.3f;
    scene.mBaseOriginX = scene.mOriginX;
    scene.mBaseOriginY = scene.mOriginY;
}

void Player::ExecuteHoScene(const std::string& argument, ScreenRecord& screen)
{
    // Repeating the step for the same item changes nothing, so the list is not drawn anew and
    // mAllFound keeps its value.
    if (SceneText::EqualsNoCase(screen.mHoItem, argument) || screen.mScene == nullptr)
        return;
    KivFile& scene = *screen.mScene;
    scene.mScrolls = 0;
    mScreenSelect->CloseHelp(false);
    screen.mIsHoScene = 1;
    scene.mIsHoScene = 1;
    screen.mHoItem = argument;
    screen.mAllFound = 0;
    screen.mHoSceneItems.clear();
    for (auto& object : scene.mObjects)
        if (!object->IsPassive() && !object->mHidden && !object->mIsPartLinked &&
            GetText(object->mDisplayName).empty())
            object->Hide(false);
    // Hidden objects that are no parts and have no tween become present but fully transparent.
    // Clearing mHidden matters below, where it lets them count as shown. Flags of 0x21 would
    // become 0x03 here.
    for (auto& object : scene.mObjects)
        if (object->mHidden && !object->mIsPart && object->mTween == nullptr && !object->IsPassive())
        {
            object->mHidden = 0;
            object->mAlpha = 0;
            object->mFlags = (object->mFlags | 0x02) & ~0x20;
        }
    std::vector<int> candidates;
    for (std::size_t i = 0; i < scene.mObjects.size(); ++i)
    {
        const SceneObject& object = *scene.mObjects[i];
        // A hidden part still counts while the object it belongs to has some alpha.
        bool shown = !object.mHidden ||
                     (object.mIsPart && object.mPartTarget != nullptr && object.mPartTarget->mAlpha != 0);
        if (!object.IsPassive() && shown && !object.mIsPartLinked && object.mKind != 50)
            candidates.push_back(static_cast<int>(i));
    }
    auto rawName = [&scene](int index) {
        return std::string(scene.GetName(scene.mObjects[static_cast<std::size_t>(index)]->mNameId));
    };
    auto isItem = [this](const std::string& name) { return FindRecordIndex(name.c_str(), &mItems) >= 0; };
    // Objects named like a global item record are left out, except the item this scene is about.
    std::erase_if(candidates, [&](int index) {
        std::string name = rawName(index);
        return isItem(name) && !SceneText::EqualsNoCase(name, argument);
    });
    auto isKept = [&](int index) {
        return SceneText::EqualsNoCase(rawName(index), argument) ||
               scene.mObjects[static_cast<std::size_t>(index)]->mIsPart;
    };
    // Counting the removable ones first guarantees that the loop ends. With 15 candidates of which
    // 2 are kept, 13 are removable and three go, leaving 12. With 14 kept and 3 others, all three
    // go and 14 stay.
    std::size_t removable = 0;
    for (int index : candidates)
        removable += isKept(index) ? 0 : 1;
    // Kept objects may outnumber the list: the thinning stops when only they remain.
    while (candidates.size() > kMaxHoSceneItems && removable > 0)
    {
        std::size_t pick = static_cast<std::size_t>(ClassicRand()) % candidates.size();
        if (isKept(candidates[pick]))
            continue;
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        --removable;
    }
    // Drawing without putting back shuffles the list. Its entries are indexes into scene.mObjects,
    // so they hold only while the order of that list does.
    while (!candidates.empty())
    {
        std::size_t pick = static_cast<std::size_t>(ClassicRand()) % candidates.size();
        screen.mHoSceneItems.push_back(candidates[pick]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

} // namespace Tesk
