#pragma once
// Waits for what another process does: whether done() comes true within a bound far beyond what
// a loaded machine needs.

#include <chrono>
#include <thread>

namespace TeskTest
{

template <typename Done> bool Within(Done done)
{
    for (int tries = 0; tries < 3000; ++tries)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace TeskTest
