#pragma once

namespace Tesk
{

// What a button tells its owner; every call carries the button's id.
class ButtonListener
{
public:
    virtual void ButtonPressWithCount(int id, int clickCount)
    {
        (void)clickCount;
        ButtonPress(id);
    }
    virtual void ButtonPress(int id) { (void)id; }
    virtual void ButtonClick(int id) { (void)id; }
    virtual void ButtonHeld(int id) { (void)id; }
    virtual void ButtonMouseEnter(int id) { (void)id; }
    virtual void ButtonMouseLeave(int id) { (void)id; }
    virtual void ButtonMouseMove(int id, int x, int y) { (void)id, (void)x, (void)y; }

protected:
    ~ButtonListener() = default;
};

} // namespace Tesk
