#pragma once

namespace Tesk
{

// What a dialog tells its owner about its buttons (1000 and 1001).
class DialogListener
{
public:
    virtual void DialogButtonPress(int dialogId, int buttonId) { (void)dialogId, (void)buttonId; }
    virtual void DialogButtonClick(int dialogId, int buttonId) { (void)dialogId, (void)buttonId; }

protected:
    ~DialogListener() = default;
};

} // namespace Tesk
