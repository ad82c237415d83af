// Loads arbitrary bytes as a settings file; a file that loads must save to bytes that load to the
// same entries.
#include <cstdint>
#include <cstdlib>

#include "ProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tesk::ProfileStore store;
    if (!store.Parse(data, size))
        return 0;
    std::string saved = store.Serialize();
    Tesk::ProfileStore reloaded;
    if (!reloaded.Parse(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()) ||
        reloaded.GetEntries() != store.GetEntries())
        std::abort();
    return 0;
}
