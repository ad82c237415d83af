/*
 * Keeps one pointer to the registered host, unowned and null until set.
 */
#include "IntroHost.h"

namespace Tesk
{

namespace
{

IntroHost* gIntroHost = nullptr;

} // namespace

void SetIntroHost(IntroHost* host)
{
    gIntroHost = host;
}

IntroHost* GetIntroHost()
{
    return gIntroHost;
}

} // namespace Tesk
