#pragma once

namespace Tesk
{

// What a scrollbar tells its owner.
class ScrollListener
{
public:
    virtual void ScrollPosition(int id, double position) { (void)id, (void)position; }

protected:
    ~ScrollListener() = default;
};

} // namespace Tesk
