#pragma once

namespace Tesk
{

// What a checkbox tells its owner: its new state after every toggle.
class CheckboxListener
{
public:
    virtual void CheckboxToggled(int id, bool checked) = 0;

protected:
    ~CheckboxListener() = default;
};

} // namespace Tesk
