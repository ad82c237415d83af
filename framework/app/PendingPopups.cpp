/*
 * Queues texts under a lock and hands the whole batch over, with a flag that is read without
 * locking.
 */
#include "PendingPopups.h"

#include <utility>

namespace Tesk
{

void PendingPopups::Add(std::wstring text)
{
    std::lock_guard<std::mutex> guard(mLock);
    mTexts.push_back(std::move(text));
    mAny = true;
}

std::vector<std::wstring> PendingPopups::Take()
{
    std::lock_guard<std::mutex> guard(mLock);
    mAny = false;
    return std::exchange(mTexts, {});
}

} // namespace Tesk
