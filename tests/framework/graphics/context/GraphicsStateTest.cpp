/*
 * Checks the drawing state a Graphics keeps (colour, font, translation, scale, clip and the stack
 * of saved states) and how that state reaches the image or the font. The state is read directly
 * from the members, or seen through a RecordingImage and a FakeFont that keeps the arguments of
 * its last draw. Translation has to be set before a clip or scale origin that should include it,
 * because both are stored in destination pixels.
 */
#include "Font.h"
#include "Graphics.h"
#include "RecordingImage.h"

#include <gtest/gtest.h>

#include <memory>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::Rect;
using TeskTest::RecordingImage;

namespace
{

// A font that reports a fixed width per character and records the draw call it receives.
class FakeFont : public Tesk::Font
{
public:
    int mLastX = 0, mLastY = 0;
    Rect mLastClip;
    Color mLastColor;
    std::string mLastText;
    Graphics* mLastGraphics = nullptr;

    int GetStringWidth(const std::string& text) override { return static_cast<int>(text.size()) * 7; }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override
    {
        mLastGraphics = g;
        mLastX = x;
        mLastY = y;
        mLastText = text;
        mLastColor = color;
        mLastClip = clip;
    }
    // The copy constructor carries over the base class metrics too. The caller owns the result.
    Font* Duplicate() override { return new FakeFont(*this); }
};

} // namespace

TEST(GraphicsState, DefaultsFollowTheImage)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    EXPECT_EQ(g.mDestImage, &image);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetTintImages());
    EXPECT_FALSE(g.GetFastStretch());
    EXPECT_FALSE(g.GetLinearFilter());
    EXPECT_FALSE(g.mColorCodesOn);
    EXPECT_FALSE(g.mIs3D);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.mScaleY, 1.0f);
}

TEST(GraphicsState, NullImageDrawsIntoTheEmptyImage)
{
    Graphics g(nullptr);
    EXPECT_EQ(g.mDestImage, &Tesk::gEmptyImage);
    // The clip takes the empty image's size, so a fill of any size is cut to nothing.
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 0, 0));
    g.SetColor(Color(1, 2, 3));
    g.FillRect(0, 0, 10, 10); // reaches the empty image's do-nothing slot
}

TEST(GraphicsState, PushChangePopRestores)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.SetColor(Color(10, 20, 30, 40));
    // Saves colour, translation and clip together; the pop below restores them and removes the
    // entry from the stack.
    g.PushState();
    g.SetColor(Color(1, 1, 1));
    g.Translate(5, 6);
    g.SetClipRect(0, 0, 5, 5);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 40));
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));
    EXPECT_TRUE(g.mStateStack.empty());
}

TEST(GraphicsState, PopWithEmptyStackChangesNothing)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.SetColor(Color(9, 8, 7));
    g.Translate(3, 4);
    // A pop without a matching push is harmless and must not reset the state to its defaults.
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(9, 8, 7));
    EXPECT_EQ(g.mTransX, 3.0f);
    EXPECT_EQ(g.mTransY, 4.0f);
}

TEST(GraphicsState, CopyTakesStateButNotTheStack)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.SetColor(Color(5, 6, 7));
    g.PushState();
    g.Translate(2, 3);
    // The saved state from the push above stays with the original, so a pop on the copy has
    // nothing to restore. The copy draws into the same image, and the caller owns the copy.
    std::unique_ptr<Graphics> copy(g.CreateCopy());
    EXPECT_TRUE(copy->mStateStack.empty());
    EXPECT_EQ(copy->GetColor(), Color(5, 6, 7));
    EXPECT_EQ(copy->mTransX, 2.0f);
    EXPECT_EQ(copy->mDestImage, &image);
}

TEST(GraphicsState, ClipRectsAreTranslatedAndCut)
{
    RecordingImage image(12, 12);
    Graphics g(&image);
    g.Translate(5, 5);
    // Translated to (5,5,10,10), then cut at the image edge: 12 - 5 = 7.
    g.SetClipRect(0, 0, 10, 10);
    EXPECT_EQ(g.mClipRect, Rect(5, 5, 7, 7));
    // Translated to (3,3,4,4), which ends at 7. The overlap with the clip that starts at 5 is 2 by
    // 2, so this call narrows the clip, while SetClipRect replaces it.
    g.IntersectClipRect(Rect(-2, -2, 4, 4));
    EXPECT_EQ(g.mClipRect, Rect(5, 5, 2, 2));
    g.ClearClipRect();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 12, 12));

    RecordingImage big(100, 100);
    Graphics h(&big);
    h.Translate(5, 5);
    h.SetClipRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(h.mClipRect, Rect(5, 5, 10, 10));
}

TEST(GraphicsState, TranslationTruncatesTowardZero)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    // The fraction is kept until the position is added: 10 - 0.75 = 9.25 gives 9 and 10 + 2.5 =
    // 12.5 gives 12. Truncating the offset first would give 10 for x.
    g.TranslateF(-0.75f, 2.5f);
    g.SetColor(Color(1, 1, 1));
    g.FillRect(10, 10, 4, 4);
    ASSERT_EQ(image.mCalls.size(), 1u);
    EXPECT_EQ(image.mCalls[0], "FillRect (9,12,4,4)");
}

TEST(GraphicsState, ScaleOriginIsStoredInDestinationPixels)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.Translate(10, 20);
    // The origin has the translation added: 1 + 10 = 11 and 2 + 20 = 22.
    g.SetScale(2.0f, 3.0f, 1.0f, 2.0f);
    EXPECT_EQ(g.mScaleOrigX, 11.0f);
    EXPECT_EQ(g.mScaleOrigY, 22.0f);
}

TEST(GraphicsString, WithoutFontWidthIsZeroAndNothingDraws)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    EXPECT_EQ(g.GetStringWidth("hello"), 0);
    g.DrawString("hello", 1, 2);
    EXPECT_TRUE(image.mCalls.empty());
}

TEST(GraphicsString, FontReceivesUntranslatedPositionColourAndClip)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    FakeFont font;
    g.SetFont(&font);
    g.Translate(4, 5);
    g.SetClipRect(0, 0, 20, 20);
    g.SetColor(Color(1, 2, 3, 4));
    EXPECT_EQ(g.GetStringWidth("abc"), 21);
    // The position arrives as given, while the clip is already in destination pixels. A font
    // therefore has to add the translation to the position but not to the clip.
    g.DrawString("abc", 7, 9);
    EXPECT_EQ(font.mLastGraphics, &g);
    EXPECT_EQ(font.mLastX, 7);
    EXPECT_EQ(font.mLastY, 9);
    EXPECT_EQ(font.mLastText, "abc");
    EXPECT_EQ(font.mLastColor, Color(1, 2, 3, 4));
    EXPECT_EQ(font.mLastClip, Rect(4, 5, 20, 20));
}

TEST(FontBase, DefaultMetricsAndWidths)
{
    FakeFont font;
    font.mAscent = 10;
    font.mHeight = 14;
    font.mLineSpacingOffset = 3;
    // Descent is height less ascent, 14 - 10, and line spacing is height plus offset, 14 + 3. The
    // character widths agree with GetStringWidth for one character, and kerning adds nothing here.
    EXPECT_EQ(font.GetDescent(), 4);
    EXPECT_EQ(font.GetLineSpacing(), 17);
    EXPECT_EQ(font.GetCharWidth('x'), 7);
    EXPECT_EQ(font.GetCharWidthKerned('x', 'y'), 7);
    std::unique_ptr<Tesk::Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetAscent(), 10);
}
