#pragma once
// A single-line text field: a blinking caret, selection with the mouse or Shift, word moves with
// Ctrl, copy, cut and paste, one level of undo, an optional mask character, and limits on length
// and pixel width. The text scrolls sideways to keep the caret in view.

#include <string>
#include <utility>
#include <vector>

#include "Widget.h"

namespace Tesk
{

class EditListener;
class Font;

class EditWidget : public Widget
{
public:
    int mId;
    EditListener* mListener;
    std::string mText;
    std::string mMaskedText;
    Font* mFont = nullptr;
    std::vector<std::pair<Font*, int>> mWidthLimits;
    bool mCaretVisible = false;
    bool mAlwaysShowSelection = false;
    bool mWordSelectPending = false;
    int mCaretPos = 0;
    int mAnchorPos = -1;
    int mBlinkCounter = 0;
    int mBlinkInterval = 40;
    int mScrollPos = 0;
    int mMaxLength = -1;
    int mMaxWidth = -1;
    char mMaskChar = 0;
    std::string mUndoText;
    int mUndoCaretPos = 0;
    int mUndoAnchorPos = 0;
    int mLastEditPos = 0;

    // Without a listener the field takes every key and character and keeps every edit.
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    virtual void ProcessKey(int keyCode, char ch);
    virtual void SelectWord();
    virtual void SetFont(Font* font, Font* widthCheckFont);
    virtual void SetText(const std::string& text, bool scrollToStart);
    virtual bool IsWordChar(char ch);
    virtual int GetCharAt(int x, int y);
    virtual void FocusCursor(bool bigJump);

    const std::string& GetDisplayText();
    void ClearWidthLimits();
    // Keeps a duplicate of the font; a maximum not above 0 stands for mMaxWidth.
    void AddWidthLimit(Font* font, int maxWidth);
    void EnforceMaxWidth();
    bool HasSelection() const { return mAnchorPos != -1 && mAnchorPos != mCaretPos; }

private:
    // Width of the first count characters of the display text; 0 without a font.
    int DisplayWidth(int count);
    bool IsTypable(char ch);
    bool AllowsChar(char ch);
    void DeleteSelection();
    // Backspace (backwards) or Delete with text present; true when an undo state is to be saved.
    bool EraseKey(bool backwards, int oldCaret);
    void Paste();
};

} // namespace Tesk
