#pragma once
// A dialog's push button, drawn from a button image: three state pictures cut from one image, or
// one picture stretched as a nine-slice box; without an image it draws like a plain button.

#include "ButtonWidget.h"

namespace Tesk
{

class DialogButton : public ButtonWidget
{
public:
    // Named apart from ButtonWidget::mButtonImage so that both stay reachable.
    Image* mDialogButtonImage;
    int mTranslateX = 1;
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;

    DialogButton(Image* buttonImage, int id, ButtonListener* listener);
    ~DialogButton() override;

    void Draw(Graphics* g) override;
};

} // namespace Tesk
