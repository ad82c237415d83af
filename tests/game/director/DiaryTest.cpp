/*
 * Drives the diary book through its methods and its fields, with no game running around it. Each
 * test builds a Book, adds pages or clues, moves and clicks the mouse or runs updates, then reads
 * back members such as mPages, mPage and mFade or the flags of the scene's objects. Pages form one
 * flat list of strings, two to a spread, so a book resting on a spread has an even mPage, the
 * index of its left page. The later tests carry this state through a ProfileStore and check the
 * picture cache.
 */
#include "Diary.h"
#include "DiaryFixture.h"
#include "Graphics.h"
#include "Image.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tesk;
using DiaryTest::DiaryApp;
using DiaryTest::DiaryFolder;
using DiaryTest::SoundLog;

namespace
{

using Pages = std::vector<std::string>;

// The book over the compiled scene, owned by a bare game screen; the scene origin stays at
// (0, 0) until the book is drawn, so screen and scene points are the same.
struct Book
{
    // Expectations here are the non-fatal kind because GoogleTest's ASSERT macros return from the
    // function, which a constructor does not allow. A scene that fails to compile is therefore
    // reported here, and the test body still runs.
    Book()
    {
        EXPECT_EQ(folder.mCompileError, "");
        EXPECT_TRUE(diary.mLoaded);
        // The screen's own book (of no scene, the screen has no application) gives way to this one.
        delete screen.mDiary;
        // From here the screen holds the address of a member of this struct, not of a heap object,
        // so nothing may delete the book through the screen.
        screen.mDiary = &diary;
        screen.mDiaryOpen = 1;
    }

    // The order of these members matters. The diary is given the addresses of app and screen, so
    // both must be built before it, and the folder with the compiled scene comes first of all.
    DiaryFolder folder;
    DiaryApp app;
    ScreenSelect screen{nullptr, nullptr, nullptr};
    Diary diary{&app, &screen};
    SoundLog sounds;

    // Members are destroyed in reverse order, so the diary goes before the screen. Clearing the
    // pointer first keeps the screen from being left with the address of a dead book.
    ~Book() { screen.mDiary = nullptr; }
    SceneObject* Object(const char* name) { return diary.FindObject(name); }
    // Updates of one tick until the object has faded fully in (or a limit).
    void FadeIn(SceneObject* object)
    {
        // The limit ends the loop without a word when the object is not fading in, so a caller
        // that needs full alpha has to check it afterwards.
        for (int i = 0; i < 1000 && object->mAlpha < 255; ++i)
            diary.Update(1);
    }
};

// Points inside the fixture's objects.
constexpr int kRightCornerX = 1036, kRightCornerY = 680;
constexpr int kLeftCornerX = 290, kLeftCornerY = 680;
constexpr int kCloseX = 1180, kCloseY = 60;

} // namespace

TEST(Diary, NewBookHasItsBookmarksAndCornersAtRest)
{
    Book book;
    ASSERT_EQ(book.diary.mBookmarks.size(), 3u);
    EXPECT_EQ(book.diary.mBookmarks[0].mTitle, "STORY");
    EXPECT_EQ(book.diary.mBookmarks[1].mTitle, "SUSPECTS");
    EXPECT_EQ(book.diary.mBookmarks[2].mTitle, "CLUES");
    // A first page of -1 means that the bookmark has no page to lead to yet.
    for (const DiaryBookmark& mark : book.diary.mBookmarks)
        EXPECT_EQ(mark.mFirstPage, -1);
    EXPECT_TRUE(book.diary.mPages.empty());
    ASSERT_NE(book.diary.mCloseButton, nullptr);
    ASSERT_NE(book.diary.mCloseHighlight, nullptr);
    ASSERT_NE(book.diary.mClosePressed, nullptr);
    SceneObject* right = book.Object("PAGE_RIGHT");
    EXPECT_EQ(right->mAlpha, 0);
    // A corner carries 0x20 at rest and while it fades out. The mouse tests below expect 0x80 in
    // its place once the pointer brings the corner in.
    EXPECT_EQ(right->mFlags, 0x20);
    EXPECT_TRUE(right->mBlink);
    EXPECT_EQ(book.Object("PAGE_LEFT")->mFlags, 0x20);
    EXPECT_FALSE(book.Object("PAGE_LEFT")->mBlink);
    EXPECT_EQ(book.Object("FLOWER")->mFadeSpeed, 4);
}

TEST(Diary, SinglePagesPairUpAndSpreadsOpenNewOnes)
{
    // One row of the table: the pages added in order, then the expected list, the open page and
    // the first page of the STORY bookmark.
    struct Case
    {
        const char* title;
        std::vector<std::pair<std::string, std::string>> adds; // right empty: a single page
        Pages pages;
        int page;
        int story;
    };
    // A single page fills a blank right side if the last spread has one: s1 opens a spread, s2
    // takes its right side, and s3 opens the spread at index 2 with a blank beside it. A pair
    // leaves such a blank alone, so after "s" it starts at index 2. In each row the book ends up
    // open at the spread added last.
    const Case cases[] = {
        {"three story pages", {{"s1", ""}, {"s2", ""}, {"s3", ""}}, {"s1", "s2", "s3", ""}, 2, 0},
        {"story then a suspect", {{"s", ""}, {"L1", "R1"}}, {"s", "", "L1", "R1"}, 2, 0},
        {"suspect first", {{"L1", "R1"}, {"s", ""}}, {"L1", "R1", "s", ""}, 2, 0},
        {"then a clue",
         {{"s", ""}, {"L1", "R1"}, {"#CLUE_key", ""}},
         {"s", "", "L1", "R1", "#CLUE_key", ""},
         4,
         0},
    };
    for (const Case& c : cases)
    {
        // A new book for each row, since pages left from the row before would shift the indexes.
        Book book;
        for (const auto& [left, right] : c.adds)
            if (right.empty())
                book.diary.AddPage(left);
            else
                book.diary.AddPagePair(left, right);
        EXPECT_EQ(book.diary.mPages, c.pages) << c.title;
        EXPECT_EQ(book.diary.mPage, c.page) << c.title;
        EXPECT_EQ(book.diary.mBookmarks[0].mFirstPage, c.story) << c.title;
        EXPECT_EQ(book.diary.mBookmarks[1].mFirstPage, -1) << c.title;
        EXPECT_EQ(book.diary.mFade, 255) << c.title;
    }
}

TEST(Diary, CluesAreFoundIgnoringCaseOnly)
{
    Book book;
    book.diary.AddPage("story");
    book.diary.AddClue("Knife");
    book.diary.AddClue("rope");
    // A clue is kept as a page text with the prefix #CLUE_ and its own spelling. Knife fills the
    // blank beside the story at index 1, so rope opens the next spread at index 2.
    EXPECT_EQ(book.diary.mPages, (Pages{"story", "#CLUE_Knife", "#CLUE_rope", ""}));
    EXPECT_EQ(book.diary.FindClue("kNIFE"), 1);
    EXPECT_EQ(book.diary.FindClue("ROPE"), 2);
    // The whole name has to match: a shorter or a longer one is not found, and neither is a plain
    // page whose text lacks the clue prefix.
    EXPECT_EQ(book.diary.FindClue("Knif"), -1);
    EXPECT_EQ(book.diary.FindClue("Knifes"), -1);
    EXPECT_EQ(book.diary.FindClue("story"), -1);
}

TEST(Diary, RemovingAClueBringsThePageBackIntoTheBook)
{
    Book book;
    book.diary.AddPage("s1");
    book.diary.AddPage("s2");
    book.diary.AddClue("knife");
    ASSERT_EQ(book.diary.mPages, (Pages{"s1", "s2", "#CLUE_knife", ""}));
    ASSERT_EQ(book.diary.mPage, 2);

    // Removing a clue the book does not hold changes neither the list nor the open page.
    book.diary.RemoveClue("gone");
    EXPECT_EQ(book.diary.mPages.size(), 4u);
    EXPECT_EQ(book.diary.mPage, 2);

    // Only the clue's own entry is erased. Its blank partner moves from index 3 to 2, which leaves
    // three entries and keeps page 2 inside the list.
    book.diary.RemoveClue("KNIFE");
    EXPECT_EQ(book.diary.mPages, (Pages{"s1", "s2", ""}));
    // Turning forward from the first spread still reaches this one.
    EXPECT_EQ(book.diary.mPage, 2);

    // A page inside the book stays where the reader is; one beyond the last spread moves to it.
    Book longer;
    for (const char* page : {"a", "b", "c", "d", "e"})
        longer.diary.AddPage(page);
    // Five single pages make six entries with the last one blank. The map fills that blank at
    // index 5 and the key opens a spread at 6, which gives eight.
    longer.diary.AddClue("map");
    longer.diary.AddClue("key");
    ASSERT_EQ(longer.diary.mPages.size(), 8u);
    longer.diary.mPage = 0;
    longer.diary.RemoveClue("map");
    EXPECT_EQ(longer.diary.mPages, (Pages{"a", "b", "c", "d", "e", "#CLUE_key", ""}));
    EXPECT_EQ(longer.diary.mPage, 0);
    // Without the map the key has moved to index 5, with a blank at 6. Removing it leaves six
    // entries, whose last spread starts at 4, so page 6 is pulled back to 4.
    longer.diary.mPage = 6;
    longer.diary.RemoveClue("key");
    EXPECT_EQ(longer.diary.mPages, (Pages{"a", "b", "c", "d", "e", ""}));
    EXPECT_EQ(longer.diary.mPage, 4);
}

TEST(Diary, TurningResetsTheCrossFadeWhichUpdatesLower)
{
    Book book;
    book.diary.mPage = 4;
    // The requested page comes back as it was given, while the page really opened is held at 0.
    EXPECT_EQ(book.diary.GoToPage(-3), -3);
    EXPECT_EQ(book.diary.mPage, 0);
    EXPECT_EQ(book.diary.mPreviousPage, 4);
    EXPECT_EQ(book.diary.mFade, 255);
    book.diary.Update(10);
    // Ten ticks take 60 off 255, or 6 a tick. The next hundred would go far below zero, so the
    // fade has to stop at 0.
    EXPECT_FLOAT_EQ(book.diary.mFade, 195);
    book.diary.Update(100);
    EXPECT_EQ(book.diary.mFade, 0);
}

TEST(Diary, RightCornerTurnsForwardOnlyToAPageWithText)
{
    Book book;
    book.diary.AddPage("s1");
    book.diary.AddPage("s2");
    book.diary.mPage = 0;
    SceneObject* right = book.Object("PAGE_RIGHT");

    // No page 2 yet: the corner stays and a click turns nothing.
    book.diary.MouseMove(kRightCornerX, kRightCornerY);
    EXPECT_EQ(right->mFlags, 0x20);
    EXPECT_FALSE(book.diary.mPageCornerUsed);
    book.diary.MouseDown(kRightCornerX, kRightCornerY, 1);
    EXPECT_EQ(book.diary.mPage, 0);

    book.diary.AddPage("s3");
    // Adding s3 opened its spread, so the book is set back to the first one to leave something to
    // turn to.
    book.diary.mPage = 0;
    book.diary.MouseMove(kRightCornerX, kRightCornerY);
    EXPECT_EQ(right->mFlags, 0x80);
    EXPECT_FALSE(right->mBlink);
    EXPECT_TRUE(book.diary.mPageCornerUsed);
    // Away from it the used corner fades out again.
    book.diary.MouseMove(600, 700);
    EXPECT_EQ(right->mFlags, 0x20);

    // Set by hand so that the drop to 0 after the turn can be seen.
    right->mAlpha = 200;
    book.diary.MouseDown(kRightCornerX, kRightCornerY, 1);
    EXPECT_EQ(book.diary.mPage, 2);
    EXPECT_EQ(book.diary.mPreviousPage, 0);
    EXPECT_EQ(right->mAlpha, 0);
    // Exactly one sound: the earlier click, which turned nothing, was silent too.
    EXPECT_EQ(book.sounds.mPlayed, (std::vector<std::string>{"PAGETURN"}));
    // At the last spread the corner turns no further.
    book.diary.MouseDown(kRightCornerX, kRightCornerY, 1);
    EXPECT_EQ(book.diary.mPage, 2);
}

TEST(Diary, LeftCornerFullyShownMakesAnyClickTurnBack)
{
    Book book;
    for (const char* page : {"a", "b", "c"})
        book.diary.AddPage(page);
    ASSERT_EQ(book.diary.mPage, 2);
    SceneObject* left = book.Object("PAGE_LEFT");

    book.diary.MouseMove(kLeftCornerX, kLeftCornerY);
    EXPECT_EQ(left->mFlags, 0x80);
    // One tick leaves the corner partly shown, and a click away from it must then do nothing. Only
    // at alpha 255 does a click elsewhere on the book turn back.
    book.diary.Update(1);
    ASSERT_GT(left->mAlpha, 0);
    ASSERT_LT(left->mAlpha, 255);
    book.diary.MouseDown(600, 300, 1);
    EXPECT_EQ(book.diary.mPage, 2);

    book.FadeIn(left);
    ASSERT_EQ(left->mAlpha, 255);
    book.diary.MouseDown(600, 300, 1);
    EXPECT_EQ(book.diary.mPage, 0);
    EXPECT_EQ(left->mAlpha, 0);
    EXPECT_EQ(book.sounds.mPlayed, (std::vector<std::string>{"PAGETURN"}));

    // On the first spread the corner neither shows nor turns.
    book.diary.MouseMove(kLeftCornerX, kLeftCornerY);
    EXPECT_EQ(left->mFlags, 0x20);
    // Full alpha is forced here so that being on the first spread is the only thing left to stop
    // the turn.
    left->mAlpha = 255;
    book.diary.MouseDown(kLeftCornerX, kLeftCornerY, 1);
    EXPECT_EQ(book.diary.mPage, 0);
}

TEST(Diary, CloseButtonClosesOnlyWhenPressedAndReleasedOnIt)
{
    Book book;
    book.diary.MouseMove(kCloseX, kCloseY);
    EXPECT_TRUE(book.diary.mOverClose);
    book.diary.MouseDown(kCloseX, kCloseY, 1);
    EXPECT_TRUE(book.diary.mCloseRequested);
    EXPECT_EQ(book.sounds.mPlayed, (std::vector<std::string>{"BOOK_CLOSE"}));
    book.diary.MouseMove(600, 700);
    EXPECT_FALSE(book.diary.mOverClose);
    // The release clears the request wherever it happens, but the book closes only if the pointer
    // is still over the button.
    book.diary.MouseUp(600, 700, 1);
    EXPECT_EQ(book.screen.mDiaryOpen, 1);
    EXPECT_FALSE(book.diary.mCloseRequested);

    // A release over the button without a press there closes nothing either.
    book.diary.MouseMove(kCloseX, kCloseY);
    book.diary.MouseUp(kCloseX, kCloseY, 1);
    EXPECT_EQ(book.screen.mDiaryOpen, 1);

    book.diary.MouseMove(kCloseX, kCloseY);
    book.diary.MouseDown(kCloseX, kCloseY, 1);
    book.diary.MouseUp(kCloseX, kCloseY, 1);
    EXPECT_EQ(book.screen.mDiaryOpen, 0);
    EXPECT_FALSE(book.diary.mOverClose);
}

TEST(Diary, PointingAtAnAnimationAtRestStartsItsWholeSet)
{
    Book book;
    SceneObject* flower = book.Object("FLOWER");
    SceneObject* leaf = book.Object("FLOWER_LEAF");
    SceneObject* fly = book.Object("FLY");
    ASSERT_TRUE(flower->mTween && leaf->mTween && fly->mTween);
    // The leaf is put in the middle of a run with its cross-fade on, so the checks below show that
    // starting the set rewinds it and does not just let it carry on.
    leaf->mTween->mCrossFade = 1;
    leaf->mTween->mTime = 0.25f;

    book.diary.MouseMove(120, 200);
    EXPECT_TRUE(flower->mTween->mRunning);
    EXPECT_TRUE(leaf->mTween->mRunning);
    EXPECT_FALSE(leaf->mTween->mCrossFade);
    EXPECT_EQ(leaf->mTween->mTime, 0);
    EXPECT_FALSE(fly->mTween->mRunning);

    // An animation part way through is not at rest: pointing at it starts nothing.
    fly->mTween->mTime = 0.3f;
    book.diary.MouseMove(120, 400);
    EXPECT_FALSE(fly->mTween->mRunning);
}

TEST(Diary, SaveThenLoadRestoresPagesPageAndBookmarks)
{
    Book book;
    book.diary.AddPage("[img=harbour][text=harbour]");
    book.diary.AddPagePair("#SUSPECT_LEFT_1", "#SUSPECT_RIGHT_1");
    book.diary.AddClue("knife");
    // Adding pairs and clues leaves this bookmark at -1, so it gets a value of its own to show
    // that bookmarks survive the round trip.
    book.diary.mBookmarks[2].mFirstPage = 4;
    book.diary.mPage = 2;
    ProfileStore store;
    EXPECT_TRUE(book.diary.SaveState(&store));
    // The size counts blank pages as well. Loading depends on it, because a blank has no key of
    // its own to be found by.
    EXPECT_EQ(store.GetInt("PagesSize"), 6);
    EXPECT_STREQ(store.GetString("PagesText_4"), "#CLUE_knife");
    // A blank page is stored as no key.
    EXPECT_EQ(store.GetEntries().count("PagesText_1"), 0u);

    Book other;
    // Set before the load and expected to be the same after it: opening the saved page 2 must not
    // count as a turn from another spread.
    other.diary.mPreviousPage = -1;
    EXPECT_TRUE(other.diary.LoadState(&store));
    EXPECT_EQ(other.diary.mPages, book.diary.mPages);
    EXPECT_EQ(other.diary.mPage, 2);
    EXPECT_EQ(other.diary.mPreviousPage, -1);
    ASSERT_EQ(other.diary.mBookmarks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(other.diary.mBookmarks[i].mTitle, book.diary.mBookmarks[i].mTitle);
        EXPECT_EQ(other.diary.mBookmarks[i].mFirstPage, book.diary.mBookmarks[i].mFirstPage);
    }
}

TEST(Diary, DoctoredStoreLoadsWithinBounds)
{
    // Sizes are held between 0 and the number of entries in the store, so 1000000000 becomes 6.
    // The page is held to the last spread and rounded down to a left page: 9999 of 6 pages gives
    // 4, 7 of 3 gives 2, and 3 of 5 gives 2. Negative or unreadable pages give 0.
    struct Case
    {
        const char* pagesSize;
        const char* bookmarksSize;
        const char* pageId;
        std::size_t pages;
        std::size_t bookmarks;
        int page;
    };
    // The store holds 6 entries: the three sizes, two page texts and a title.
    const Case cases[] = {
        {"-5", "-5", "7", 0, 0, 0}, {"1000000000", "1000000000", "9999", 6, 6, 4},
        {"3", "2", "7", 3, 2, 2},   {"3", "1", "-9", 3, 1, 0},
        {"4", "3", "x", 4, 3, 0},   {"5", "3", "3", 5, 3, 2},
    };
    for (const Case& c : cases)
    {
        Book book;
        ProfileStore store;
        store.SetString("PagesSize", c.pagesSize);
        store.SetString("BookmarksSize", c.bookmarksSize);
        store.SetString("PageID", c.pageId);
        store.SetString("PagesText_0", "[img=../x]");
        store.SetString("PagesText_1", "#SUSPECT_RIGHT_");
        store.SetString("BookmarksTitle_0", "STORY");
        ASSERT_EQ(store.GetEntries().size(), 6u);
        EXPECT_TRUE(book.diary.LoadState(&store));
        EXPECT_EQ(book.diary.mPages.size(), c.pages) << c.pagesSize;
        EXPECT_EQ(book.diary.mBookmarks.size(), c.bookmarks) << c.bookmarksSize;
        EXPECT_EQ(book.diary.mPage, c.page) << c.pageId;

        // The loaded book draws, turns and grows without reading outside its lists.
        book.folder.AddPicture("../x", 8, 8, 0xFF00FF00);
        std::unique_ptr<MemoryImage> screen = DiaryTest::FilledImage(1280, 800, 0);
        Graphics g(screen.get());
        book.diary.Draw(&g);
        EXPECT_TRUE(book.diary.mPictures.empty());
        book.diary.MouseMove(kRightCornerX, kRightCornerY);
        book.diary.MouseDown(kRightCornerX, kRightCornerY, 1);
        // Rows that load 3 or 5 pages end in half a spread, so adding to them checks that the book
        // can grow from an odd count.
        book.diary.AddPage("later");
        book.diary.AddPagePair("l", "r");
        EXPECT_EQ(book.diary.mPages.back(), "r");
    }
}

TEST(Diary, PictureNamesInEitherCaseFindOneFileAndOneCacheEntry)
{
    Book book;
    book.folder.AddPicture("Person1", 12, 9, 0xFF336699);
    Image* upper = book.diary.FindPicture("PERSON1");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetWidth(), 12);
    // The same pointer means that the second spelling was answered from the cache and not loaded
    // again.
    EXPECT_EQ(book.diary.FindPicture("person1"), upper);
    EXPECT_EQ(book.diary.mPictures.size(), 1u);

    // Failed lookups leave no entry behind, so the cache still holds one picture. The name with a
    // leading slash fails even though Person1 exists.
    EXPECT_EQ(book.diary.FindPicture("nobody"), nullptr);
    EXPECT_EQ(book.diary.FindPicture("/Person1"), nullptr);
    EXPECT_EQ(book.diary.mPictures.size(), 1u);
}
