#pragma once
// Lets go of a display object the code holds a reference to, once, however often it is called.

namespace Tesk
{

template <typename T> void ReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

} // namespace Tesk
