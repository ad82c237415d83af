#pragma once

namespace Tesk
{

// What a list tells its owner.
class ListListener
{
public:
    virtual void LineClicked(int id, int index, int clickCount) { (void)id, (void)index, (void)clickCount; }
    virtual void ListRemoved(int id) { (void)id; }
    virtual void HiliteChanged(int id, int oldIndex, int newIndex)
    {
        (void)id, (void)oldIndex, (void)newIndex;
    }

protected:
    ~ListListener() = default;
};

} // namespace Tesk
