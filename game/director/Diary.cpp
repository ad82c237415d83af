/*
 * Keeps the pages of an in-game book and shows them as spreads, with mPage as the left page.
 * Adding, removing, turning and loading all work on the same page list and mPage, and a turn
 * through GoToPage also starts a cross-fade that Update runs down. The mouse methods depend on
 * each other: MouseMove records what is under the pointer, MouseDown acts on it, and MouseUp
 * closes the book. Page texts are stored unexpanded; PageMarkup expands them on request with the
 * player's flags and the app's strings, and FindPicture loads pictures when first asked for.
 */
#include "Diary.h"

#include "DDImage.h"
#include "DiaryMarkup.h"
#include "Image.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "SceneRoster.h"
#include "SceneSounds.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <algorithm>

namespace Tesk
{

namespace
{

constexpr const char* kBookmarkTitles[] = {"STORY", "SUSPECTS", "CLUES"};
constexpr float kObjectFadeSpeed = 4;
// These are assigned to mFlags whole, not combined, so setting one clears the other.
constexpr int kFadingOutOnly = 0x20;
constexpr int kFadingIn = 0x80;
// The cross-fade between spreads falls by this much per update tick.
constexpr float kFadePerTick = 6;
// A hover animation at rest ends at this clock.
constexpr float kRestingTweenEnd = 60;

} // namespace

Diary::Diary(TeskAppBase* app, ScreenSelect* owner) : KivFile(app, kDiaryScene, false), mOwner(owner)
{
    // A first page of -1 means the bookmark has no page yet; the first page added sets it for
    // bookmark 0.
    for (const char* title : kBookmarkTitles)
        mBookmarks.push_back({title, -1});
    // A pointer may be null if the scene lacks the object; Hits counts null as a miss.
    mCloseHighlight = FindObject("OK_HIGHLIGHT");
    mCloseButton = FindObject("OK");
    mClosePressed = FindObject("OK_PRESSED");
    for (auto& object : mObjects)
        object->mFadeSpeed = kObjectFadeSpeed;
    if (SceneObject* corner = FindObject("PAGE_RIGHT"))
    {
        corner->mAlpha = 0;
        corner->mFlags = kFadingOutOnly;
        // Draws the eye to the corner until it is first used.
        corner->mBlink = 1;
    }
    if (SceneObject* corner = FindObject("PAGE_LEFT"))
    {
        corner->mAlpha = 0;
        corner->mFlags = kFadingOutOnly;
    }
}

// The diary owns the pictures FindPicture loaded, so pointers it returned are invalid from here
// on.
Diary::~Diary()
{
    for (DiaryPicture& picture : mPictures)
        delete picture.mImage;
}

// For the name gate this gives [img=gate][text=gate], which is expanded only when the page is
// read.
std::string Diary::StoryPage(const std::string& name)
{
    return "[img=" + name + "][text=" + name + "]";
}

// FindClue recognises a clue by this exact text, so changing the form also affects clues already
// stored in saved books.
std::string Diary::CluePage(const std::string& name)
{
    return "#CLUE_" + name;
}

// An empty last page marks a free right-hand side. From an empty book, the first call stores the
// text and an empty page and goes to page 0; the second fills the empty page and stays at 0; the
// third adds two more pages and goes to 2.
void Diary::AddPage(const std::string& text)
{
    // A loaded profile may have left no bookmarks.
    if (!mBookmarks.empty() && mBookmarks[0].mFirstPage == -1)
        mBookmarks[0].mFirstPage = static_cast<std::int32_t>(mPages.size());
    if (!mPages.empty() && mPages.back().empty())
        mPages.back() = text;
    else
    {
        mPages.push_back(text);
        mPages.emplace_back();
    }
    GoToPage(static_cast<int>(mPages.size()) - 2);
}

// Starts a new spread without filling an empty last page. The bookmark is set after both pushes,
// hence the size minus 2.
void Diary::AddPagePair(const std::string& left, const std::string& right)
{
    mPages.push_back(left);
    mPages.push_back(right);
    if (!mBookmarks.empty() && mBookmarks[0].mFirstPage == -1)
        mBookmarks[0].mFirstPage = static_cast<std::int32_t>(mPages.size()) - 2;
    GoToPage(static_cast<int>(mPages.size()) - 2);
}

void Diary::AddClue(const std::string& name)
{
    AddPage(CluePage(name));
}

// Compares whole pages, ignoring case, and returns the index of the first match, or -1.
int Diary::FindClue(const std::string& name) const
{
    const std::string page = CluePage(name);
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (SceneText::EqualsNoCase(mPages[i], page))
            return static_cast<int>(i);
    return -1;
}

void Diary::RemoveClue(const std::string& name)
{
    const int index = FindClue(name);
    if (index < 0)
        return;
    mPages.erase(mPages.begin() + index);
    // The turning rules and the drawing expect the even left page of a spread inside the book;
    // the last one turning forward reaches is the last even index.
    const int lastSpread = std::max(static_cast<int>(mPages.size()) - 1, 0) & ~1;
    // With 5 pages left the last spread is 4, with 4 it is 2, and with none it is 0. mPage is set
    // directly, so no cross-fade starts.
    if (mPage > lastSpread)
        mPage = lastSpread;
}

// Only the lower bound is enforced, so callers check the upper one. The result is n as passed: -3
// gives mPage 0 but returns -3.
int Diary::GoToPage(int n)
{
    mPreviousPage = mPage;
    mFade = 255;
    mPage = n < 0 ? 0 : n;
    return n;
}

void Diary::Update(float elapsed)
{
    KivFile::Update(elapsed);
    // At one tick per call a fade from 255 ends on the 43rd: 42 ticks take 252, and the remaining
    // 3 are cut off at 0.
    mFade = std::max(0.0f, mFade - kFadePerTick * elapsed);
}

// Pages outside the book count as blank, so callers may ask about mPage + 2.
bool Diary::IsBlank(int page) const
{
    return page < 0 || page >= static_cast<int>(mPages.size()) ||
           mPages[static_cast<std::size_t>(page)].empty();
}

// Tests the object's sampled pixel, with the pointer made relative to the scene's origin. A true
// result also proves the object is not null, which MouseMove and MouseDown rely on.
bool Diary::Hits(SceneObject* object, int x, int y)
{
    if (object == nullptr)
        return false;
    KivFile* scene = object->mScene != nullptr ? object->mScene : this;
    // The pointer may move before the book is first drawn.
    scene->LoadImages();
    return object->SamplePixel(x - scene->mOriginX, y - scene->mOriginY, scene->mSheet.get(), scene, false) >
           0;
}

// Restarts the first resting animation under the pointer, together with each tweened object whose
// name begins with the same text: a hit on PEN also starts PEN_SHADOW, but not the reverse.
void Diary::StartHoverAnimation(int x, int y)
{
    for (auto& candidate : mObjects)
    {
        const ObjectTween* tween = candidate->mTween.get();
        if (tween == nullptr || tween->mRunning)
            continue;
        const bool atStart = tween->mStart == 0 && tween->mTime == 0;
        const bool atEnd = tween->mEnd == kRestingTweenEnd && tween->mTime == kRestingTweenEnd;
        // The clock test comes first, so images are loaded and sampled only for animations at
        // rest.
        if ((!atStart && !atEnd) || !Hits(candidate.get(), x, y))
            continue;
        const std::string prefix = GetObjectName(candidate.get());
        for (auto& member : mObjects)
            if (member->mTween != nullptr && SceneText::StartsWithNoCase(GetObjectName(member.get()), prefix))
            {
                member->mTween->mRunning = 1;
                member->mTween->mCrossFade = 0;
                member->mTween->mTime = 0;
            }
        return;
    }
}

void Diary::MouseMove(int x, int y)
{
    StartHoverAnimation(x, y);
    mOverClose = Hits(mCloseButton, x, y);
    SceneObject* left = FindObject("PAGE_LEFT");
    SceneObject* right = FindObject("PAGE_RIGHT");
    if (left != nullptr)
        left->mFlags = kFadingOutOnly;
    if (right != nullptr && mPageCornerUsed)
        right->mFlags = kFadingOutOnly;
    if (mPage < static_cast<int>(mPages.size()) - 2 && !IsBlank(mPage + 2) && Hits(right, x, y))
    {
        right->mFlags = kFadingIn;
        right->mFadeSpeed = kObjectFadeSpeed;
        right->mBlink = 0;
        mPageCornerUsed = true;
    }
    // The first spread has nothing before it, so its left corner stays unlit.
    if (mPage >= 2 && Hits(left, x, y))
        left->mFlags = kFadingIn;
}

void Diary::MouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    // Uses the result of the last MouseMove, not the x and y given here.
    if (mOverClose)
    {
        PlaySceneSound("BOOK_CLOSE");
        mCloseRequested = true;
    }
    SceneObject* right = FindObject("PAGE_RIGHT");
    SceneObject* left = FindObject("PAGE_LEFT");
    if (mPage + 2 < static_cast<int>(mPages.size()) && Hits(right, x, y))
    {
        PlaySceneSound("PAGETURN");
        right->mAlpha = 0;
        right->mBlink = 0;
        right->mFadeSpeed = kObjectFadeSpeed;
        GoToPage(mPage + 2);
        // Tests the corners again for the new spread, as the pointer itself has not moved.
        MouseMove(x, y);
        mPageCornerUsed = true;
    }
    else if (left != nullptr && left->mAlpha == 255 && mPage >= 2)
    {
        // The corner has faded fully in under the pointer: a click anywhere turns back.
        PlaySceneSound("PAGETURN");
        // The test above needs 255, so another click turns back only after the corner has faded in
        // again.
        left->mAlpha = 0;
        GoToPage(mPage - 2);
        MouseMove(x, y);
    }
}

// The book closes only if the press began on the close button and the pointer is still there on
// release. Clearing mOverClose means a new MouseMove must come before the next press counts.
void Diary::MouseUp(int x, int y, int clickCount)
{
    (void)x, (void)y, (void)clickCount;
    if (mCloseRequested && mOverClose && mOwner != nullptr)
        mOwner->mDiaryOpen = 0;
    mCloseRequested = false;
    mOverClose = false;
}

// The sizes are stored beside the entries because LoadState needs them to know how many indexed
// keys to read.
bool Diary::SaveState(ProfileStore* store)
{
    store->SetInt("PageID", mPage);
    store->SetInt("BookmarksSize", static_cast<int>(mBookmarks.size()));
    for (std::size_t i = 0; i < mBookmarks.size(); ++i)
    {
        const int index = static_cast<int>(i);
        store->SetInt(store->MakeKey("BookmarksPageID", index), mBookmarks[i].mFirstPage);
        store->SetString(store->MakeKey("BookmarksTitle", index), mBookmarks[i].mTitle.c_str());
    }
    store->SetInt("PagesSize", static_cast<int>(mPages.size()));
    for (std::size_t i = 0; i < mPages.size(); ++i)
        store->SetString(store->MakeKey("PagesText", static_cast<int>(i)), mPages[i].c_str());
    return true;
}

bool Diary::LoadState(ProfileStore* store)
{
    // Sizes come from the profile file: no list grows beyond the entries the store really holds.
    const int entries = static_cast<int>(std::min<std::size_t>(store->GetEntries().size(), 1u << 30));
    // With 40 entries in the store, a saved size of 1000000 becomes 40 and -5 becomes 0.
    auto size = [&](const char* key) {
        return static_cast<std::size_t>(std::clamp(store->GetInt(key), 0, entries));
    };

    const int page = store->GetInt("PageID");
    mBookmarks.resize(size("BookmarksSize"));
    for (std::size_t i = 0; i < mBookmarks.size(); ++i)
    {
        const int index = static_cast<int>(i);
        mBookmarks[i].mFirstPage = store->GetInt(store->MakeKey("BookmarksPageID", index));
        mBookmarks[i].mTitle = store->GetString(store->MakeKey("BookmarksTitle", index));
    }
    mPages.resize(size("PagesSize"));
    for (std::size_t i = 0; i < mPages.size(); ++i)
        mPages[i] = store->GetString(store->MakeKey("PagesText", static_cast<int>(i)));
    // The turning rules and the drawing expect the even left page of a spread inside the book.
    const int lastPage = std::max(0, static_cast<int>(mPages.size()) - 1);
    // A saved page 7 in a book of 6 is cut to 5, then rounded down to 4; an empty book gives 0.
    mPage = std::clamp(page, 0, lastPage) & ~1;
    return true;
}

// Without a player every flag reads as unset, and without an app every string is empty.
std::string Diary::PageMarkup(int page) const
{
    if (page < 0 || page >= static_cast<int>(mPages.size()))
        return std::string();
    TeskAppBase* app = mApp;
    const Player* player = mOwner != nullptr ? mOwner->mPlayer : nullptr;
    return ExpandDiaryPage(
        mPages[static_cast<std::size_t>(page)],
        [player](const std::string& flag) { return player != nullptr && player->SF.IsSet(flag); },
        [app](const std::string& id) { return app != nullptr ? app->GetString(id) : std::string(); });
}

// The returned image stays owned by the diary. Names are matched ignoring case, and a name must
// pass IsPlainPictureName before it becomes part of a path.
Image* Diary::FindPicture(const std::string& name)
{
    for (const DiaryPicture& picture : mPictures)
        if (picture.mImage != nullptr && SceneText::EqualsNoCase(picture.mName, name))
            return picture.mImage;
    if (mApp == nullptr || !IsPlainPictureName(name))
        return nullptr;
    Image* image = mApp->LoadImageFile("Data/pics/" + name, true);
    // A failed load is not remembered, so the next call for that name tries again.
    if (image != nullptr)
        mPictures.push_back({name, image});
    return image;
}

} // namespace Tesk
