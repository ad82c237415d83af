#pragma once

#include "DiaryLayout.h"
#include "KivFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

class Graphics;
class Image;
class ProfileStore;
class SceneObject;
class ScreenSelect;
class TeskAppBase;

struct DiaryBookmark
{
    std::string mTitle;
    // -1: none.
    std::int32_t mFirstPage = -1;
};

struct DiaryPicture
{
    std::string mName;
    // Owned by the diary.
    Image* mImage = nullptr;
};

// The player's journal: the scene "diary" shown over the game with story pages, two pages per
// suspect and a page per clue, turned a spread (two pages) at a time with a cross-fade.
class Diary : public KivFile
{
public:
    ScreenSelect* mOwner;
    SceneObject* mCloseHighlight = nullptr;
    SceneObject* mCloseButton = nullptr;
    SceneObject* mClosePressed = nullptr;
    // Markup texts; an empty text is a blank page. Page 2k is the left page of spread k.
    std::vector<std::string> mPages;
    std::vector<DiaryBookmark> mBookmarks;
    std::vector<DiaryPicture> mPictures;
    std::int32_t mPage = 0;
    // -1: no spread fading out.
    std::int32_t mPreviousPage = 0;
    // 0 to 255: how much of the previous spread still shows.
    float mFade = 0;
    bool mPageCornerUsed = false;
    bool mOverClose = false;
    bool mCloseRequested = false;

    // app: the game's application (a bare one in tests); owner: the game screen whose
    // mDiaryOpen opens the book (null in tests).
    Diary(TeskAppBase* app, ScreenSelect* owner);
    ~Diary() override;
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;

    // The pages a STORY and a CLUE step add, as the profile saves them.
    static std::string StoryPage(const std::string& name);
    static std::string CluePage(const std::string& name);

    void AddPage(const std::string& text);
    void AddPagePair(const std::string& left, const std::string& right);
    void AddClue(const std::string& name);
    // The first page "#CLUE_" + name, letter case aside; -1 when none.
    int FindClue(const std::string& name) const;
    void RemoveClue(const std::string& name);
    int GoToPage(int n);

    // elapsed in update ticks of 10 ms.
    void Update(float elapsed);
    void Draw(Graphics* g);
    // One page and its number; page may lie outside the book.
    void DrawPage(Graphics* g, int page, bool rightPage, int alpha);
    // Screen coordinates.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y, int clickCount);
    void MouseUp(int x, int y, int clickCount);

    bool SaveState(ProfileStore* store);
    bool LoadState(ProfileStore* store);

    // The markup page shows: its marker expanded with the game's flags and texts.
    std::string PageMarkup(int page) const;
    // The picture named in the markup, from the cache or loaded into it; null when missing.
    Image* FindPicture(const std::string& name);

private:
    bool IsBlank(int page) const;
    // The object's sheet pixel under the screen point is not clear.
    bool Hits(SceneObject* object, int x, int y);
    void StartHoverAnimation(int x, int y);

    DiaryPageLayout mLayout;
};

} // namespace Tesk
