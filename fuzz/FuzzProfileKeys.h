#pragma once
// A profile store from fuzz input: one "key=value" a line; lines without '=' are passed over.

#include "ProfileStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

// key may rewrite each key before it is stored.
template <typename KeyMap>
void ReadFuzzProfileKeys(const std::uint8_t* data, std::size_t size, Tesk::ProfileStore& store, KeyMap key)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < input.size())
    {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            store.SetString(key(line.substr(0, equals)).c_str(), line.substr(equals + 1).c_str());
    }
}

inline void ReadFuzzProfileKeys(const std::uint8_t* data, std::size_t size, Tesk::ProfileStore& store)
{
    ReadFuzzProfileKeys(data, size, store, [](const std::string& key) { return key; });
}
