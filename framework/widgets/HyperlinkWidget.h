#pragma once
// A button drawn as its label in one colour (another while hovered), underlined.

#include "ButtonWidget.h"

namespace Tesk
{

class HyperlinkWidget : public ButtonWidget
{
public:
    Color mColor{255, 255, 255};
    Color mOverColor{255, 255, 255};
    int mUnderlineSize = 1;
    int mUnderlineOffset = 3;

    HyperlinkWidget(int id, ButtonListener* listener);
    ~HyperlinkWidget() override;

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
};

} // namespace Tesk
