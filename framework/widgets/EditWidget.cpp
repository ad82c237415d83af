/*
 * Edits one line of text with a caret, a selection, scrolling, clipboard access and one level of
 * undo. KeyDown and KeyChar both lead to ProcessKey, which changes the text, applies the length
 * and width limits, scrolls to the caret, and then lets the listener accept or roll back the
 * result. Mouse handlers set the same mCaretPos and mAnchorPos: the selection lies between them,
 * and an anchor of -1 means none. Positions index mText and the masked text alike, and mScrollPos
 * is the first character drawn.
 */
#include "EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AppCursor.h"
#include "EditClipboard.h"
#include "EditListener.h"
#include "Font.h"
#include "Graphics.h"
#include "TeskAppBase.h"
#include "WidgetFonts.h"
#include "WidgetManager.h"

namespace Tesk
{

namespace
{

// Rows as Draw uses them: background, outline, text, selection and caret band, text inside the
// band.
const int kEditColors[5][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

constexpr char kCharCopy = 3;
constexpr char kCharCut = 24;
constexpr char kCharPaste = 22;
constexpr char kCharUndo = 26;

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kEditColors, 5);
}

EditWidget::~EditWidget()
{
    delete mFont;
    ClearWidthLimits();
}

void EditWidget::MarkDirty()
{
    // A background that is not opaque shows what lies beneath, so overlapping widgets need
    // redrawing too.
    if (GetColor(0).mAlpha == 255)
        WidgetContainer::MarkDirty();
    else
        WidgetContainer::MarkDirtyWithOverlaps();
}

const std::string& EditWidget::GetDisplayText()
{
    if (mMaskChar == 0)
        return mText;
    // The mask has one character per byte of mText, so caret and scroll positions fit both
    // strings.
    if (mMaskedText.size() != mText.size())
        mMaskedText.assign(mText.size(), mMaskChar);
    return mMaskedText;
}

int EditWidget::DisplayWidth(int count)
{
    if (mFont == nullptr || count <= 0)
        return 0;
    const std::string& text = GetDisplayText();
    return mFont->GetStringWidth(text.substr(0, std::min<size_t>(static_cast<size_t>(count), text.size())));
}

void EditWidget::ClearWidthLimits()
{
    for (auto& limit : mWidthLimits)
        delete limit.first;
    mWidthLimits.clear();
}

void EditWidget::AddWidthLimit(Font* font, int maxWidth)
{
    mWidthLimits.emplace_back(font->Duplicate(), maxWidth);
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont)
{
    // Old width limits go with the old font, so further limits must be added after this call. The
    // -1 makes EnforceMaxWidth fall back to mMaxWidth.
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
    ClearWidthLimits();
    if (widthCheckFont != nullptr)
        AddWidthLimit(widthCheckFont, -1);
}

void EditWidget::SetText(const std::string& text, bool scrollToStart)
{
    mText = text;
    mCaretPos = static_cast<int>(mText.size());
    // Anchor at 0 and caret at the end leave the whole text selected, so typing replaces it.
    mAnchorPos = 0;
    if (scrollToStart)
        mScrollPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

bool EditWidget::IsWordChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

void EditWidget::EnforceMaxWidth()
{
    // A limit that is not above 0 means none: measuring against it would empty the field.
    auto trim = [this](Font* font, int limit) {
        if (font == nullptr || limit <= 0)
            return;
        // Characters are dropped from the end until the text fits; with several limits, each one
        // trims what the one before left.
        while (!mText.empty() && font->GetStringWidth(mText) > limit)
            mText.pop_back();
    };
    if (mWidthLimits.empty())
    {
        trim(mFont, mMaxWidth);
        return;
    }
    for (auto& limit : mWidthLimits)
        trim(limit.first, limit.second > 0 ? limit.second : mMaxWidth);
}

void EditWidget::FocusCursor(bool bigJump)
{
    // Steps of 1 scroll just far enough: with ten glyphs of 10 pixels, width 58 and the caret at
    // 8, scrolling stops at 4, where 80 - 40 falls below 50. The 8 taken off the width are the 4
    // pixel margins that Draw keeps on both sides.
    const int step = bigJump ? 10 : 1;
    while (mCaretPos < mScrollPos)
    {
        mScrollPos = std::max(0, mScrollPos - step);
        MarkDirty();
    }
    if (mFont == nullptr || mWidth < 9)
        return;
    const int last = static_cast<int>(GetDisplayText().size()) - 1;
    // Stops once the first visible character is the last one, so a glyph wider than the field
    // cannot keep the loop going.
    while (DisplayWidth(mCaretPos) - DisplayWidth(mScrollPos) >= mWidth - 8 && mScrollPos < last)
    {
        mScrollPos = std::min(mScrollPos + step, last);
        MarkDirty();
    }
}

int EditWidget::GetCharAt(int x, int)
{
    const int length = static_cast<int>(GetDisplayText().size());
    const int origin = DisplayWidth(mScrollPos);
    int result = 0;
    for (int i = mScrollPos; i < length; ++i)
    {
        const int a = DisplayWidth(i) - origin;
        const int b = DisplayWidth(i + 1) - origin;
        // The nearer edge of a glyph wins; 4 of the 5 pixels are the text's left margin.
        // Unscrolled with 10 pixel glyphs, x 9 gives position 0 and x 10 gives 1.
        if (x >= (a + b) / 2 + 5)
            result = i + 1;
    }
    return result;
}

void EditWidget::SelectWord()
{
    const std::string& text = GetDisplayText();
    const int length = static_cast<int>(text.size());
    if (mCaretPos >= length)
        return;
    mAnchorPos = mCaretPos;
    while (mAnchorPos > 0 && IsWordChar(text[static_cast<size_t>(mAnchorPos - 1)]))
        --mAnchorPos;
    while (mCaretPos < length - 1 && IsWordChar(text[static_cast<size_t>(mCaretPos + 1)]))
        ++mCaretPos;
    // The loop stops on the word's last character, and the selection end is exclusive. In "ab cd"
    // with the caret at 3, the anchor stays at 3 and the caret goes to 4, then 5.
    if (mCaretPos < length)
        ++mCaretPos;
}

bool EditWidget::AllowsChar(char ch)
{
    const bool drawable = mFont == nullptr || mFont->GetCharWidth(ch) > 0;
    return drawable && (mListener == nullptr || mListener->FilterChar(mId, ch));
}

bool EditWidget::IsTypable(char ch)
{
    // Plain char may be signed, which would make codes above 127 negative. The lower bound of 32
    // also rejects the 0 that KeyDown passes, so unhandled keys insert nothing.
    const int value = static_cast<unsigned char>(ch);
    TeskAppBase* app = mManager != nullptr ? mManager->mApp : nullptr;
    const int highest = app == nullptr || app->mHighCharsInEdits ? 255 : 127;
    return value >= 32 && value <= highest && AllowsChar(ch);
}

void EditWidget::DeleteSelection()
{
    // Callers check HasSelection first: an anchor of -1 would give a start outside the text.
    const int start = std::min(mCaretPos, mAnchorPos);
    const int end = std::max(mCaretPos, mAnchorPos);
    mText.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    mCaretPos = start;
    mAnchorPos = -1;
}

void EditWidget::Paste()
{
    EditClipboard* clipboard = GetEditClipboard();
    const std::string source = clipboard != nullptr ? clipboard->GetClipboard() : std::string();
    std::string pasted;
    for (char ch : source)
    {
        if (ch == '\r' || ch == '\n')
            break;
        if (AllowsChar(ch))
            pasted += ch;
    }
    if (HasSelection())
        DeleteSelection();
    mText.insert(static_cast<size_t>(mCaretPos), pasted);
    mCaretPos += static_cast<int>(pasted.size());
}

bool EditWidget::EraseKey(bool backwards, int oldCaret)
{
    if (HasSelection())
    {
        DeleteSelection();
        return true;
    }
    if (backwards)
    {
        if (mCaretPos > 0)
        {
            mText.erase(static_cast<size_t>(mCaretPos - 1), 1);
            --mCaretPos;
        }
        mAnchorPos = -1;
        // Right after another backspace or a typed character the edit continues one undo step.
        const bool saveUndo = oldCaret != mLastEditPos + 1;
        // Typing at 4 sets mLastEditPos to 4 and the caret to 5. Backspace from 5 matches 4 + 1
        // and stores 3, so the next one, from 4, matches again.
        mLastEditPos = oldCaret - 2;
        return saveUndo;
    }
    if (mCaretPos < static_cast<int>(mText.size()))
        mText.erase(static_cast<size_t>(mCaretPos), 1);
    const bool saveUndo = mCaretPos != mLastEditPos;
    mLastEditPos = mCaretPos;
    return saveUndo;
}

void EditWidget::ProcessKey(int keyCode, char ch)
{
    if (keyCode == kKeyShift || keyCode == kKeyControl)
        return;
    const bool shift = mManager != nullptr && mManager->mKeyDown[kKeyShift];
    const bool ctrl = mManager != nullptr && mManager->mKeyDown[kKeyControl];
    // The anchor must be fixed before the caret moves, so that Shift with a movement key selects
    // from the old position.
    if (shift && mAnchorPos == -1)
        mAnchorPos = mCaretPos;
    // This snapshot serves both the rollback after a veto and the undo step.
    const std::string oldText = mText;
    const int oldCaret = mCaretPos;
    const int oldAnchor = mAnchorPos;
    bool clearAnchor = !shift;
    bool saveUndo = false;
    const int length = static_cast<int>(mText.size());

    if (ch == kCharCopy || ch == kCharCut)
    {
        if (HasSelection())
        {
            const int start = std::min(mCaretPos, mAnchorPos);
            const int end = std::max(mCaretPos, mAnchorPos);
            // Copies the displayed text, so a masked field gives out mask characters and not its
            // content.
            if (EditClipboard* clipboard = GetEditClipboard())
                clipboard->CopyToClipboard(
                    GetDisplayText().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
            if (ch == kCharCut)
            {
                DeleteSelection();
                saveUndo = true;
            }
            else
                clearAnchor = false;
        }
    }
    else if (ch == kCharPaste)
    {
        Paste();
        saveUndo = true;
    }
    else if (ch == kCharUndo)
    {
        mLastEditPos = -1;
        // Swapping makes undo its own inverse: a second one brings the edit back.
        std::swap(mText, mUndoText);
        std::swap(mCaretPos, mUndoCaretPos);
        std::swap(mAnchorPos, mUndoAnchorPos);
        clearAnchor = false;
    }
    else if (keyCode == kKeyBackspace || keyCode == kKeyDelete)
    {
        if (length > 0)
            saveUndo = EraseKey(keyCode == kKeyBackspace, oldCaret);
    }
    else if (keyCode == kKeyEnter)
    {
        // The steps below still use the field, so the handler must not delete it.
        if (mListener != nullptr)
            mListener->TextEntered(mId, mText);
    }
    else if (keyCode == kKeyHome)
        mCaretPos = 0;
    else if (keyCode == kKeyEnd)
        mCaretPos = length;
    else if (keyCode == kKeyLeft)
    {
        if (ctrl)
        {
            // Skips separators, then the word before them: in "foo bar" the caret goes from 7 to
            // 4, then to 0.
            while (mCaretPos > 0 && mCaretPos <= length &&
                   !IsWordChar(mText[static_cast<size_t>(mCaretPos - 1)]))
                --mCaretPos;
            while (mCaretPos > 0 && mCaretPos <= length &&
                   IsWordChar(mText[static_cast<size_t>(mCaretPos - 1)]))
                --mCaretPos;
        }
        else if (!shift && mAnchorPos != -1)
            mCaretPos = std::min(mCaretPos, mAnchorPos);
        else
            --mCaretPos;
    }
    else if (keyCode == kKeyRight)
    {
        if (ctrl)
        {
            // Looks one character ahead and leaves the last step to the code below: in "foo bar"
            // from 0 the loops reach 2, then 3, and the final increment gives 4, the start of the
            // next word.
            while (mCaretPos >= 0 && mCaretPos < length - 1 &&
                   IsWordChar(mText[static_cast<size_t>(mCaretPos + 1)]))
                ++mCaretPos;
            while (mCaretPos >= 0 && mCaretPos < length - 1 &&
                   !IsWordChar(mText[static_cast<size_t>(mCaretPos + 1)]))
                ++mCaretPos;
        }
        if (!shift && mAnchorPos != -1)
            mCaretPos = std::max(mCaretPos, mAnchorPos);
        else
            ++mCaretPos;
    }
    else if (IsTypable(ch))
    {
        if (HasSelection())
        {
            DeleteSelection();
            saveUndo = true;
        }
        else
        {
            // A character typed right behind the last one joins its undo step: after one at 4,
            // typing at 5 saves nothing.
            saveUndo = mCaretPos != mLastEditPos + 1;
            mLastEditPos = mCaretPos;
        }
        mText.insert(static_cast<size_t>(mCaretPos), 1, ch);
        ++mCaretPos;
        mAnchorPos = -1;
        FocusCursor(false);
    }
    else
        clearAnchor = false;

    if (mMaxLength != -1 && static_cast<int>(mText.size()) > mMaxLength)
        mText.resize(static_cast<size_t>(std::max(mMaxLength, 0)));
    EnforceMaxWidth();
    // Must follow the trimming, which can leave the caret past the end; it also catches arrow keys
    // that went to -1 or beyond the length.
    mCaretPos = std::clamp(mCaretPos, 0, static_cast<int>(mText.size()));
    if (mCaretPos != oldCaret)
    {
        mBlinkCounter = 0;
        mCaretVisible = true;
    }
    FocusCursor(true);
    if (clearAnchor || mAnchorPos == mCaretPos)
        mAnchorPos = -1;
    // The listener judges the finished result, after the limits. A refusal restores text, caret
    // and anchor and stores no undo step.
    if (mListener != nullptr && !mListener->FilterText(mId, mText))
    {
        mText = oldText;
        mCaretPos = oldCaret;
        mAnchorPos = oldAnchor;
    }
    else if (saveUndo)
    {
        mUndoText = oldText;
        mUndoCaretPos = oldCaret;
        mUndoAnchorPos = oldAnchor;
    }
    MarkDirty();
}

void EditWidget::KeyChar(char ch)
{
    ProcessKey(0, ch);
}

void EditWidget::KeyDown(int keyCode)
{
    // Letter keys wait for KeyChar, which brings the actual character.
    const bool letter = keyCode >= 'A' && keyCode <= 'Z';
    if (!letter && (mListener == nullptr || mListener->FilterKey(mId, keyCode)))
        ProcessKey(keyCode, 0);
    Widget::KeyDown(keyCode);
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    if (++mBlinkCounter > mBlinkInterval)
    {
        MarkDirty();
        mBlinkCounter = 0;
        mCaretVisible = !mCaretVisible;
    }
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    FocusCursor(false);
}

bool EditWidget::WantsFocus()
{
    return true;
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    mCaretVisible = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    mCaretVisible = false;
    MarkDirty();
}

void EditWidget::MouseEnter()
{
    SetAppCursor(this, 3);
}

void EditWidget::MouseLeave()
{
    SetAppCursor(this, 0);
}

void EditWidget::MouseButtonDown(int x, int y, int, int clickCount)
{
    mAnchorPos = -1;
    mCaretPos = GetCharAt(x, y);
    if (clickCount > 1)
    {
        mWordSelectPending = true;
        SelectWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseButtonUp(int x, int y, int, int)
{
    if (mAnchorPos == mCaretPos)
        mAnchorPos = -1;
    // The word is selected afresh at release, replacing what a drag since the press made of the
    // selection.
    if (mWordSelectPending)
    {
        mAnchorPos = -1;
        mCaretPos = GetCharAt(x, y);
        mWordSelectPending = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::MouseDrag(int x, int y)
{
    if (mAnchorPos == -1)
        mAnchorPos = mCaretPos;
    mCaretPos = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::Draw(Graphics* g)
{
    if (mFont == nullptr)
        mFont = CreateWidgetFont(mManager != nullptr ? mManager->mApp : nullptr, 10, kAnsiCharset);
    const int w = mWidth;
    const int h = mHeight;
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, w, h);

    const std::string& display = GetDisplayText();
    const std::string visible = display.substr(std::min(static_cast<size_t>(mScrollPos), display.size()));
    const int top = (h - mFont->GetHeight()) / 2;
    const int baseline = top + mFont->GetAscent();

    std::unique_ptr<Graphics> text(g->CreateCopy());
    text->SetFont(mFont);
    text->IntersectClipRect(4, 0, w - 8, h);
    text->SetColor(GetColor(2));
    text->DrawString(visible, 4, baseline);

    const int origin = DisplayWidth(mScrollPos);
    int caretX = DisplayWidth(mCaretPos) - origin;
    const int otherX = HasSelection() ? DisplayWidth(mAnchorPos) - origin : caretX + 2;
    // Without a selection the band runs from the caret 2 pixels to the right; moving caretX by 2
    // closes it, so the caret vanishes in the blink's off phase.
    if (!mCaretVisible)
        caretX += 2;
    const int a = std::clamp(caretX, 0, std::max(w - 8, 0));
    const int b = std::clamp(otherX, 0, std::max(w - 8, 0));
    std::unique_ptr<Graphics> band(g->CreateCopy());
    band->SetFont(mFont);
    band->IntersectClipRect(std::min(a, b) + 4, top, std::abs(a - b), mFont->GetHeight());
    if (mHasFocus || mAlwaysShowSelection)
    {
        band->SetColor(GetColor(3));
        band->FillRect(std::min(a, b) + 4, top, std::abs(a - b), mFont->GetHeight());
        band->SetColor(GetColor(4));
    }
    else
        band->SetColor(GetColor(2));
    // The same text is drawn again at the same place, clipped to the band, so only the selected
    // part changes colour.
    band->DrawString(visible, 4, baseline);

    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, w - 1, h - 1);
}

} // namespace Tesk
