#pragma once

namespace Tesk
{

// What a slider tells its owner: the value, 0.0 to 1.0, while dragging and at the release.
class SliderListener
{
public:
    virtual void SliderMoved(int id, double value) = 0;

protected:
    ~SliderListener() = default;
};

} // namespace Tesk
