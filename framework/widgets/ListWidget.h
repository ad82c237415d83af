#pragma once
// A list of text lines with a colour each, a hilited line that follows the mouse, a selected line,
// alphabetical insertion, sorting and wheel scrolling. Lists linked through mParentList and
// mChildList are the columns of one table: they hold the same number of lines and share hilite,
// selection, scrolling, removal, colours and sorting.

#include <string>
#include <vector>

#include "ScrollListener.h"
#include "Widget.h"

namespace Tesk
{

class Font;
class ListListener;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener
{
public:
    int mId;
    Font* mListFont;
    ListListener* mListener;
    ScrollbarWidget* mScrollbar = nullptr;
    // 0 left, 1 centred, any other value right.
    int mJustify = 0;
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mTopLine = 0.0;
    double mLinesPerPage = 0.0;
    int mHiliteIndex = -1;
    int mSelectIndex = -1;
    ListWidget* mParentList = nullptr;
    ListWidget* mChildList = nullptr;
    bool mChildKeyFirst = false;
    bool mDrawOutline = true;
    int mSortKeyWidth = 0;
    bool mFillHilite = false;
    bool mHandOnHilite = true;
    // -1: the current font's height.
    int mLineHeight;

    ListWidget(int id, Font* font, ListListener* listener);
    ~ListWidget() override;

    void RemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void ZOrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseWheel(int delta) override;

    virtual std::string GetSortKey(int index);
    virtual void Sort(bool ascending);
    virtual std::string GetStringAt(int index);
    virtual int AddLine(const std::string& line, bool alphabetical);
    virtual void SetLine(int index, const std::string& line);
    virtual int GetLineCount();
    virtual int GetLineIndex(const std::string& line);
    virtual void SetColorByText(const std::string& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    void ScrollPosition(int id, double position) override;
    void SetHilite(int index, bool notify);

private:
    bool HasLine(int index) const;
    int LineHeight() const;
    // The columns from the head of the chain on.
    std::vector<ListWidget*> Chain();
};

} // namespace Tesk
