#pragma once
// A two-state box that toggles on any mouse press. It draws from two pictures, from two source
// rectangles of one picture, or as a plain drawn box with a cross.

#include "Widget.h"

namespace Tesk
{

class CheckboxListener;
class Image;

class Checkbox : public Widget
{
public:
    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    Rect mCheckedRect;
    Rect mUncheckedRect;
    Color mOutlineColor = Color::White;
    Color mBackgroundColor{80, 80, 80};
    Color mCheckColor{255, 255, 0};

    Checkbox(Image* unchecked, Image* checked, int id, CheckboxListener* listener);
    ~Checkbox() override;

    void Draw(Graphics* g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    virtual void SetChecked(bool checked, bool notify);
    virtual bool IsChecked();
};

} // namespace Tesk
