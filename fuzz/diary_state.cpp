// Loads the diary from fuzzed profile keys (one "key=value" a line), then turns, adds, removes
// and draws: the book must stay on an even page inside itself and read nothing outside its lists.
#include "Diary.h"
#include "FuzzProfileKeys.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "ProfileStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tesk::ProfileStore store;
    ReadFuzzProfileKeys(data, size, store);

    Tesk::Diary diary(nullptr, nullptr);
    diary.LoadState(&store);
    const int pages = static_cast<int>(diary.mPages.size());
    if (diary.mPage < 0 || diary.mPage % 2 != 0 || (pages > 0 && diary.mPage >= pages) ||
        (pages == 0 && diary.mPage != 0))
        std::abort();

    Tesk::MemoryImage screen;
    screen.Create(64, 64);
    Tesk::Graphics g(&screen);
    diary.Draw(&g);
    diary.MouseMove(1036, 680);
    diary.MouseDown(290, 680, 1);
    diary.MouseUp(0, 0, 1);
    if (pages > 0)
        diary.RemoveClue(diary.mPages.back().size() > 6 ? diary.mPages.back().substr(6) : std::string());
    diary.AddClue("x");
    diary.AddPagePair("#SUSPECT_LEFT_", "#SUSPECT_RIGHT_9");
    diary.Update(1);
    diary.Draw(&g);
    Tesk::ProfileStore saved;
    diary.SaveState(&saved);
    return 0;
}
