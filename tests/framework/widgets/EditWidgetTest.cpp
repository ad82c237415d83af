/*
 * Tests the one-line text field: typing, undo, selection, word moves, limits, clipboard, mouse,
 * caret, scrolling and painting. Input goes straight to the handlers of the field, with characters
 * through KeyChar and other keys through KeyDown, while Shift and Ctrl are read from the key table
 * of the manager that holds it. The fixture joins the field to a fake clipboard, which is
 * installed globally, and to a listener that can refuse edits. Positions count characters from 0,
 * and an anchor of -1 means that nothing is selected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EditClipboard.h"
#include "EditListener.h"
#include "EditWidget.h"
#include "WidgetManager.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

// One string plays the system clipboard: tests read it after a copy and fill it before a paste.
class FakeClipboard : public Tesk::EditClipboard
{
public:
    void CopyToClipboard(const std::string& text) override { mText = text; }
    std::string GetClipboard() override { return mText; }
    std::string mText;
};

class ScriptedListener : public Tesk::EditListener
{
public:
    // Id and text are joined into one entry, so field 5 reporting "go" is stored as "5go".
    void TextEntered(int id, const std::string& text) override
    {
        mEntered.push_back(std::to_string(id) + text);
    }
    // Accepts every key and just notes it, which shows which keys the field offers to its listener
    // at all.
    bool FilterKey(int, int keyCode) override
    {
        mKeys.push_back(keyCode);
        return true;
    }
    // Refuses the characters 0 to 9 while mRefuseDigits is set and accepts all others.
    bool FilterChar(int, char ch) override { return !mRefuseDigits || ch < '0' || ch > '9'; }
    bool FilterText(int, const std::string&) override { return !mRefuseEdits; }

    std::vector<std::string> mEntered;
    std::vector<int> mKeys;
    bool mRefuseDigits = false;
    bool mRefuseEdits = false;
};

// Ctrl with a letter arrives as a control character numbered by its place in the alphabet: C is 3,
// V 22, X 24 and Z 26.
constexpr char kCtrlC = 3;
constexpr char kCtrlV = 22;
constexpr char kCtrlX = 24;
constexpr char kCtrlZ = 26;
// These are Windows virtual key codes; Shift and Ctrl also serve as indexes into mKeyDown of the
// manager.
constexpr int kShift = 16;
constexpr int kCtrl = 17;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kHome = 36;
constexpr int kEnd = 35;
constexpr int kBackspace = 8;
constexpr int kDelete = 46;

class EditTest : public ::testing::Test
{
protected:
    // The field must be in the manager before keys are sent, since the modifier keys are looked up
    // there. The null second font means that there is no separate font for checking widths.
    EditTest()
    {
        Tesk::SetEditClipboard(&clipboard);
        manager.SetViewRects(Tesk::Rect(0, 0, 200, 40), Tesk::Rect(0, 0, 200, 40));
        manager.AddWidget(&edit);
        edit.SetFont(&font, nullptr);
        edit.Resize(0, 0, 200, 20);
    }
    // The global clipboard pointer must be cleared before the clipboard member is destroyed. The
    // field is a member too, so the manager has to release it without deleting it.
    ~EditTest() override
    {
        Tesk::SetEditClipboard(nullptr);
        manager.RemoveAllWidgets(false, false);
    }

    void Type(const std::string& text)
    {
        for (char ch : text)
            edit.KeyChar(ch);
    }
    // The modifiers are set just for the duration of the call and cleared afterwards, so that one
    // test step can't leak Shift or Ctrl into the next.
    void Key(int code, bool shift = false, bool ctrl = false)
    {
        manager.mKeyDown[kShift] = shift;
        manager.mKeyDown[kCtrl] = ctrl;
        edit.KeyDown(code);
        manager.mKeyDown[kShift] = manager.mKeyDown[kCtrl] = false;
    }
    void Ctrl(char ch)
    {
        manager.mKeyDown[kCtrl] = true;
        edit.KeyChar(ch);
        manager.mKeyDown[kCtrl] = false;
    }
    // Writes both ends directly. The anchor may lie after the caret, as in a selection made
    // towards the left.
    void Select(int anchor, int caret)
    {
        edit.mAnchorPos = anchor;
        edit.mCaretPos = caret;
    }

    FakeClipboard clipboard;
    ScriptedListener listener;
    TeskTest::TestFont font;
    Tesk::WidgetManager manager{nullptr};
    Tesk::EditWidget edit{5, &listener};
};

TEST_F(EditTest, UndoTakesBackARunOfTypingAndRedoesOnTheSecondPress)
{
    Type("abc");
    EXPECT_EQ(edit.mText, "abc");
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "");
    // The three characters were one undo step. A second Ctrl+Z undoes the undo, so it brings the
    // text back with the caret behind it.
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "abc");
    EXPECT_EQ(edit.mCaretPos, 3);
}

TEST_F(EditTest, RunsOfBackspacesAndDeletesUndoInOneStep)
{
    // Two backspaces in a row are taken back together, and so are two deletes; the text returns to
    // six characters with a single undo each time.
    edit.SetText("abcdef", true);
    Key(kEnd);
    Key(kBackspace);
    Key(kBackspace);
    EXPECT_EQ(edit.mText, "abcd");
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "abcdef");
    Key(kHome);
    Key(kDelete);
    Key(kDelete);
    EXPECT_EQ(edit.mText, "cdef");
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "abcdef");
}

TEST_F(EditTest, ShiftLeftSelectsAndTypingReplacesTheSelection)
{
    Type("hello");
    // The anchor stays at 5, where the caret stood before Shift+Left, so the selected "o" is what
    // X replaces.
    Key(kLeft, true);
    EXPECT_EQ(edit.mAnchorPos, 5);
    EXPECT_EQ(edit.mCaretPos, 4);
    Type("X");
    EXPECT_EQ(edit.mText, "hellX");
    EXPECT_EQ(edit.mAnchorPos, -1);
    EXPECT_EQ(edit.mCaretPos, 5);
}

TEST_F(EditTest, ArrowsWithoutShiftCollapseTheSelectionToItsEnds)
{
    edit.SetText("words", true);
    // Left goes to the lower end whichever way the selection was made: (4, 1) and (1, 4) both give
    // 1. Right goes to the upper end, 4.
    Select(4, 1);
    Key(kLeft);
    EXPECT_EQ(edit.mCaretPos, 1);
    EXPECT_EQ(edit.mAnchorPos, -1);
    Select(1, 4);
    Key(kLeft);
    EXPECT_EQ(edit.mCaretPos, 1);
    Select(4, 1);
    Key(kRight);
    EXPECT_EQ(edit.mCaretPos, 4);
    EXPECT_EQ(edit.mAnchorPos, -1);
}

TEST_F(EditTest, CtrlArrowsMoveByWords)
{
    // A move right skips the rest of the word and what separates it from the next: in "a, b" it
    // passes the comma and space to reach 3, and in "ab  cd" both spaces to reach 4. A move left
    // stops at the start of a word. At the end of the text, or in an empty one, the caret stays
    // put.
    const struct
    {
        const char* text;
        int start;
        int key;
        int expected;
    } cases[] = {
        {"abc def", 0, kRight, 4}, {"abc def", 7, kLeft, 4}, {"abc def", 4, kRight, 7},
        {"abc def", 4, kLeft, 0},  {"a, b", 0, kRight, 3},   {"abc", 3, kRight, 3},
        {"", 0, kRight, 0},        {"__x y", 5, kLeft, 4},   {"ab  cd", 1, kRight, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.text << " from " << c.start << (c.key == kLeft ? " left" : " right"));
        edit.SetText(c.text, true);
        Select(-1, c.start);
        Key(c.key, false, true);
        EXPECT_EQ(edit.mCaretPos, c.expected);
    }
}

TEST_F(EditTest, LengthAndWidthLimitsCutTheText)
{
    edit.mMaxLength = 3;
    Type("abcd");
    EXPECT_EQ(edit.mText, "abc");
    edit.mMaxLength = -1;
    edit.SetText("", true);
    // At 6 pixels a character "abc" takes 18 and fits in 20, while "abcd" would take 24. The
    // length limit was lifted with -1 first, so the width alone does the cutting.
    edit.mMaxWidth = 20;
    Type("abcd");
    EXPECT_EQ(edit.mText, "abc");
}

TEST_F(EditTest, WidthCheckFontMeasuresAgainstTheFieldMaximum)
{
    // 10 pixels a character in the check font: 25 pixels hold two.
    class WideFont : public TeskTest::TestFont
    {
    public:
        int GetStringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
        // Overridden so that a copy of the font keeps measuring 10 pixels a character.
        Tesk::Font* Duplicate() override { return new WideFont(*this); }
    } wide;
    edit.SetFont(&font, &wide);
    Type("abcd");
    EXPECT_EQ(edit.mText, "abcd");
    // The limit arrives when the text is already too long, and the next character cuts it all the
    // way down: two characters take 20 of the 25 pixels, three would take 30.
    edit.mMaxWidth = 25;
    Type("e");
    EXPECT_EQ(edit.mText, "ab");
}

TEST_F(EditTest, MaskedFieldCopiesMaskCharacters)
{
    edit.mMaskChar = '*';
    edit.SetText("secret", true);
    EXPECT_EQ(edit.GetDisplayText(), "******");
    // The test selects nothing, and the copy takes the whole field. It hands out the masked text,
    // so the real one doesn't reach the clipboard.
    Ctrl(kCtrlC);
    EXPECT_EQ(clipboard.mText, "******");
    EXPECT_EQ(edit.mText, "secret");
    EXPECT_EQ(edit.mAnchorPos, 0);
}

TEST_F(EditTest, CutRemovesTheSelectionAndUndoBringsItBack)
{
    edit.SetText("cut here", true);
    Select(0, 4);
    Ctrl(kCtrlX);
    EXPECT_EQ(clipboard.mText, "cut ");
    EXPECT_EQ(edit.mText, "here");
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "cut here");
}

TEST_F(EditTest, PasteTakesTheFirstLineFilteredAndReplacesTheSelection)
{
    clipboard.mText = "one\r\ntwo";
    Ctrl(kCtrlV);
    EXPECT_EQ(edit.mText, "one");
    listener.mRefuseDigits = true;
    // The first line is "a1b2"; without the refused digits "ab" remains and replaces the "y". The
    // caret ends behind it at 1 + 2 = 3, and one undo restores both the removed and the inserted
    // part.
    clipboard.mText = "a1b2\nc";
    edit.SetText("xyz", true);
    Select(1, 2);
    Ctrl(kCtrlV);
    EXPECT_EQ(edit.mText, "xabz");
    EXPECT_EQ(edit.mCaretPos, 3);
    EXPECT_EQ(edit.mAnchorPos, -1);
    Ctrl(kCtrlZ);
    EXPECT_EQ(edit.mText, "xyz");
}

TEST_F(EditTest, PasteWithoutAClipboardChangesNothing)
{
    Tesk::SetEditClipboard(nullptr);
    edit.SetText("keep", true);
    Select(-1, 2);
    Ctrl(kCtrlV);
    EXPECT_EQ(edit.mText, "keep");
    EXPECT_EQ(edit.mCaretPos, 2);
}

TEST_F(EditTest, DoublePressSelectsTheWordUnderTheMouse)
{
    // The x of 33 is past the limits 8, 14, 20, 26 and 32, which gives position 5, inside "def".
    // The press just notes that a word is wanted; the release selects it, from 4 to 7.
    edit.SetText("abc def", true);
    // Characters are 6 wide from x 0; a point counts past a character from its middle + 5.
    edit.MouseDown(33, 5, 2);
    EXPECT_TRUE(edit.mWordSelectPending);
    edit.MouseUp(33, 5, 2);
    EXPECT_FALSE(edit.mWordSelectPending);
    EXPECT_EQ(edit.mAnchorPos, 4);
    EXPECT_EQ(edit.mCaretPos, 7);
}

TEST_F(EditTest, CharAtCountsACharacterFromItsMiddlePlusFive)
{
    edit.SetText("abcd", true);
    // Character i counts from x 6i + 8 on, so the steps are at 8 and 14. Points beyond the text
    // give its length, and points left of it give 0.
    EXPECT_EQ(edit.GetCharAt(7, 0), 0);
    EXPECT_EQ(edit.GetCharAt(8, 0), 1);
    EXPECT_EQ(edit.GetCharAt(13, 0), 1);
    EXPECT_EQ(edit.GetCharAt(14, 0), 2);
    EXPECT_EQ(edit.GetCharAt(500, 0), 4);
    EXPECT_EQ(edit.GetCharAt(-50, 0), 0);
}

TEST_F(EditTest, DraggingExtendsASelectionFromThePress)
{
    edit.SetText("abcdef", true);
    // The press at 9 sets position 1, which becomes the anchor once the mouse is dragged; 27 is
    // past 26 and gives 4.
    edit.MouseDown(9, 5, 1);
    EXPECT_EQ(edit.mCaretPos, 1);
    edit.MouseDrag(27, 5);
    EXPECT_EQ(edit.mAnchorPos, 1);
    EXPECT_EQ(edit.mCaretPos, 4);
    edit.MouseUp(27, 5, 1);
    EXPECT_TRUE(edit.HasSelection());
    // A press and release at the same place drops the earlier selection and starts no new one.
    edit.MouseDown(9, 5, 1);
    edit.MouseUp(9, 5, 1);
    EXPECT_EQ(edit.mAnchorPos, -1);
}

TEST_F(EditTest, CaretBlinksEvery41UpdatesWhileFocusedAndShowsOnAMove)
{
    edit.SetText("abc", true);
    manager.SetFocus(&edit);
    ASSERT_TRUE(edit.mCaretVisible);
    std::vector<int> toggles;
    // Toggles at 41 and 82 show that the count starts over after each one; update 83 checks that
    // no extra toggle follows directly.
    for (int update = 1; update <= 83; ++update)
    {
        const bool before = edit.mCaretVisible;
        edit.Update();
        if (edit.mCaretVisible != before)
            toggles.push_back(update);
    }
    EXPECT_EQ(toggles, (std::vector<int>{41, 82}));
    // A key that moves the caret must make it visible at once and restart the count, so that it
    // can't vanish in the middle of a move.
    edit.mCaretVisible = false;
    Key(kHome);
    EXPECT_TRUE(edit.mCaretVisible);
    EXPECT_EQ(edit.mBlinkCounter, 0);
    manager.SetFocus(nullptr);
    EXPECT_FALSE(edit.mCaretVisible);
    // Fifty updates are more than one blink period, so a caret still counting without focus would
    // show up again here.
    for (int update = 0; update < 50; ++update)
        edit.Update();
    EXPECT_FALSE(edit.mCaretVisible);
}

TEST_F(EditTest, LettersFromKeyDownAreLeftToTheirCharacters)
{
    edit.SetText("ab", true);
    // A letter key changes nothing and isn't even offered to FilterKey, because its character
    // comes separately through KeyChar. Home has no such character and is handled here.
    Key(90);
    EXPECT_EQ(edit.mText, "ab");
    EXPECT_EQ(listener.mKeys, std::vector<int>{});
    Key(kHome);
    EXPECT_EQ(listener.mKeys, std::vector<int>{kHome});
    EXPECT_EQ(edit.mCaretPos, 0);
}

TEST_F(EditTest, EnterReportsTheText)
{
    Type("go");
    Key(13);
    EXPECT_EQ(listener.mEntered, std::vector<std::string>{"5go"});
}

TEST_F(EditTest, RefusedEditsLeaveTheFieldUnchanged)
{
    edit.SetText("same", true);
    Select(-1, 2);
    // Typing, Backspace, Delete and paste all have to ask FilterText before they change the text,
    // and a refusal leaves the caret in place as well.
    listener.mRefuseEdits = true;
    Type("x");
    Key(kBackspace);
    Key(kDelete);
    clipboard.mText = "paste";
    Ctrl(kCtrlV);
    EXPECT_EQ(edit.mText, "same");
    EXPECT_EQ(edit.mCaretPos, 2);
}

TEST_F(EditTest, CharactersOutsideTheRangeAreNotTyped)
{
    // The control character 0x1f is dropped, while 0x7f and 0xe9 are taken. Where char is signed
    // 0xe9 is negative, so a plain comparison with the space would wrongly refuse it.
    Type(std::string("a\x1f") + '\x7f' + '\xe9');
    EXPECT_EQ(edit.mText, std::string("a\x7f\xe9"));
}

TEST(EditNoListenerTest, FieldWithoutAListenerTakesEverythingAndDropsEnter)
{
    TeskTest::TestFont font;
    Tesk::WidgetManager manager(nullptr);
    Tesk::EditWidget edit(1, nullptr);
    manager.AddWidget(&edit);
    edit.SetFont(&font, nullptr);
    edit.Resize(0, 0, 100, 20);
    edit.KeyChar('o');
    edit.KeyChar('k');
    edit.KeyDown(36);
    // Enter has nobody to report to and is ignored. Home before it put the caret at 0, so Delete
    // then removes the "o".
    edit.KeyDown(13);
    edit.KeyDown(46);
    EXPECT_EQ(edit.mText, "k");
    manager.RemoveAllWidgets(false, false);
}

TEST(EditScrollTest, GlyphWiderThanTheFieldStopsTheScroll)
{
    class GiantFont : public TeskTest::TestFont
    {
    public:
        int GetStringWidth(const std::string& text) override
        {
            int width = 0;
            for (char ch : text)
                width += ch == 'W' ? 500 : 6;
            return width;
        }
        Tesk::Font* Duplicate() override { return new GiantFont(*this); }
    } font;
    Tesk::EditWidget edit(1, nullptr);
    edit.SetFont(&font, nullptr);
    edit.Resize(0, 0, 40, 20);
    // The glyph can't fit into 40 pixels at any scroll position, so the search for one has to end
    // at the last character: 0 for "W", and 2 for "WaW".
    edit.KeyChar('W');
    EXPECT_EQ(edit.mText, "W");
    EXPECT_EQ(edit.mScrollPos, 0);
    edit.KeyChar('a');
    edit.KeyChar('W');
    EXPECT_EQ(edit.mScrollPos, 2);
}

TEST_F(EditTest, ScrollsToKeepTheCaretInView)
{
    edit.Resize(0, 0, 30, 20);
    Type("abcdefghij");
    EXPECT_GT(edit.mScrollPos, 0);
    // Ten characters end at 60, and the caret must lie left of 30 - 8 = 22. Scrolling by 7 gives
    // 18, while 6 would leave it at 24.
    EXPECT_LT(60 - 6 * edit.mScrollPos, 22);
    Key(kHome);
    EXPECT_EQ(edit.mScrollPos, 0);
}

class EditDrawTest : public EditTest
{
protected:
    EditDrawTest()
    {
        edit.Resize(0, 0, 60, 20);
        edit.SetText("abcd", true);
    }
    // Character boxes: x from 4 + 6i, 5 wide, y 3 to 12; the band spans y 3 to 16.
    std::uint32_t At(int x, int y)
    {
        return TeskTest::RenderWidget(edit, 60, 20)[static_cast<size_t>(y * 60 + x)];
    }
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr std::uint32_t kBlack = 0xFF000000u;
};

TEST_F(EditDrawTest, FocusedSelectionIsWhiteOnBlack)
{
    manager.SetFocus(&edit);
    Select(1, 3);
    // Positions 1 to 3 cover the glyphs at x 10 and 16. The gap at x 15 shows the black band and x
    // 11 a white glyph, while x 5 belongs to the unselected first glyph, black on white. The
    // corners show the black border.
    EXPECT_EQ(At(15, 8), kBlack);
    EXPECT_EQ(At(11, 8), kWhite);
    EXPECT_EQ(At(5, 8), kBlack);
    EXPECT_EQ(At(9, 8), kWhite);
    EXPECT_EQ(At(15, 1), kWhite);
    EXPECT_EQ(At(15, 15), kBlack);
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(59, 19), kBlack);
}

TEST_F(EditDrawTest, UnfocusedSelectionIsNotShownUnlessAsked)
{
    Select(1, 3);
    EXPECT_EQ(At(15, 8), kWhite);
    EXPECT_EQ(At(11, 8), kBlack);
    // Without focus the selection still exists but is painted like ordinary text; this flag alone
    // makes the same two pixels swap colours.
    edit.mAlwaysShowSelection = true;
    EXPECT_EQ(At(15, 8), kBlack);
    EXPECT_EQ(At(11, 8), kWhite);
}

TEST_F(EditDrawTest, CaretIsATwoPixelBarInItsVisiblePhase)
{
    manager.SetFocus(&edit);
    // The caret after four characters stands at 4 + 6 * 4 = 28 and covers 28 and 29. Row 15 is
    // below the glyph boxes, so no character can be mistaken for it.
    Select(-1, 4);
    edit.mCaretVisible = true;
    EXPECT_EQ(At(28, 15), kBlack);
    EXPECT_EQ(At(29, 15), kBlack);
    EXPECT_EQ(At(30, 15), kWhite);
    edit.mCaretVisible = false;
    EXPECT_EQ(At(28, 15), kWhite);
    EXPECT_EQ(At(30, 15), kWhite);
}

} // namespace
