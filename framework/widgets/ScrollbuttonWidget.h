#pragma once
// The arrow button at either end of a scrollbar: a drawn bevelled box with a small triangle.

#include "ButtonWidget.h"

namespace Tesk
{

class ScrollbuttonWidget : public ButtonWidget
{
public:
    bool mHorizontal = false;
    // 1 up, 3 left: force that direction; 2 down, 4 right; other values follow the id.
    int mArrowType;

    ScrollbuttonWidget(int id, ButtonListener* listener, int type);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;
};

} // namespace Tesk
