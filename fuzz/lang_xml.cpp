// The language file reader: any bytes, stored into an application's string table and properties.
#include "LanguageFile.h"
#include "TeskAppBase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Tesk::TeskAppBase* app = new Tesk::TeskAppBase();
    Tesk::ParseLanguageFile(reinterpret_cast<const char*>(data), size, app);
    // Keep the tables from growing across runs.
    app->mStringProperties.clear();
    app->mIntegerProperties.clear();
    app->mDoubleProperties.clear();
    app->mBooleanProperties.clear();
    return 0;
}
