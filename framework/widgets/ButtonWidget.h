/*
 * Defines a button widget that is set up through public fields and driven by overridden update,
 * draw and mouse calls. Draw reads the fields afresh each time, but assigning one does not mark
 * the widget dirty, so a change made directly needs its own MarkDirty to request a redraw.
 */
#pragma once
// The push button: an id, a label and either state pictures or a drawn bevelled box. It reports
// presses, clicks, holds and hovering to its listener and can fade a hover highlight.

#include <string>

#include "Widget.h"

namespace Tesk
{

class ButtonListener;
class Font;
class Image;

class ButtonWidget : public Widget
{
public:
    int mId;
    std::string mLabel;
    // 0 centres the label and 1 aligns it right; other values leave it at the left edge.
    int mLabelJustify = 0;
    // Owned: the destructor and SetFont delete it.
    Font* mFont = nullptr;
    // The destructor does not delete the pictures, so their lifetime is managed elsewhere.
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    // A non-zero width makes the state use this part of mButtonImage instead of its own picture.
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mNoDraw = false;
    bool mNoFrame = false;
    // May be null, in which case events go unreported.
    ButtonListener* mListener;
    double mOverAlpha = 0;
    // Change in mOverAlpha per Update: 0.25 fades fully in four calls, and 0 means no fade.
    double mOverFadeOutSpeed = 0;
    double mOverFadeInSpeed = 0;

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseUpAt(int x, int y) override;
    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& srcRect, int x, int y);
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();

    bool HasNormalImage() const { return mButtonImage != nullptr || mNormalRect.mWidth != 0; }
    bool HasOverImage() const { return mOverImage != nullptr || mOverRect.mWidth != 0; }
    bool HasDownImage() const { return mDownImage != nullptr || mDownRect.mWidth != 0; }
    bool HasDisabledImage() const { return mDisabledImage != nullptr || mDisabledRect.mWidth != 0; }

private:
    void HoverChanged();
    void DrawImageMode(Graphics* g, bool pressedLook, int labelX, int labelY);
    void DrawBoxMode(Graphics* g, bool pressedLook, int labelX, int labelY);
};

} // namespace Tesk
