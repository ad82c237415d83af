#pragma once
// A scrolling, read-only text viewer. Lines are added at the end and word-wrapped to the width;
// the oldest are dropped beyond a maximum; the view follows the end while the scrollbar is at its
// bottom; the mouse selects text. Lines may carry colour codes: the byte 255 and then red, green
// and blue bytes, taking no width.

#include <string>
#include <vector>

#include "ScrollListener.h"
#include "Widget.h"

namespace Tesk
{

class Font;
class ScrollbarWidget;

class TextWidget : public Widget, public ScrollListener
{
public:
    // Both set by the owner; without a font nothing is wrapped or drawn, and without a
    // scrollbar the view stays where it is.
    Font* mTextFont = nullptr;
    ScrollbarWidget* mScrollbar = nullptr;
    std::vector<std::string> mSourceLines;
    std::vector<std::string> mWrappedLines;
    std::vector<int> mWrappedToSource;
    double mTopLine = 0.0;
    double mLinesPerPage = 0.0;
    bool mFollowBottom = true;
    int mSelStartChar = 0;
    int mSelStartLine = 0;
    int mSelEndChar = 0;
    int mSelEndLine = 0;
    int mMaxSourceLines = 2048;

    TextWidget();
    ~TextWidget() override;

    void Draw(Graphics* g) override;
    void Resize(int x, int y, int w, int h) override;
    void KeyDown(int keyCode) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;

    virtual std::vector<std::string> GetLines();
    virtual void SetLines(const std::vector<std::string>& lines);
    virtual void Clear();
    virtual void DrawColorString(Graphics* g, const std::string& line, int x, int y, bool useColors);
    virtual void DrawColorStringHilited(Graphics* g, const std::string& line, int x, int y, int selStart,
                                        int selEnd);
    virtual int GetStringIndex(const std::string& line, int x);
    virtual int GetColorStringWidth(const std::string& line);
    virtual Color GetLastColor(const std::string& line);
    virtual void AddToPhysicalLines(int sourceIndex, const std::string& line);
    virtual void AddLine(const std::string& line);
    virtual bool SelectionReversed();
    virtual void GetSelectedIndices(int line, int range[2]);
    virtual void GetPositionAt(int x, int y, int point[2]);
    virtual std::string GetSelection();

    void ScrollPosition(int id, double position) override;

private:
    double ScrollValue() const;
    void DropOldestLines();
};

} // namespace Tesk
