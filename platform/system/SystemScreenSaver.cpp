#include "SystemScreenSaver.h"

namespace Platform
{

namespace
{

// The desktop's saver settings and input times are not read here, so the watcher sees no saver.
class UnknownScreenSaver : public SystemScreenSaver
{
public:
    int TimeoutSeconds() override { return 0; }
    bool IsEnabled() override { return false; }
    bool IsRunning() override { return false; }
    bool LastInputTick(uint32_t*) override { return false; }
};

SystemScreenSaver* gInstalledSaver = nullptr;

} // namespace

SystemScreenSaver& GetSystemScreenSaver()
{
    static UnknownScreenSaver unknown;
    return gInstalledSaver != nullptr ? *gInstalledSaver : unknown;
}

void SetSystemScreenSaver(SystemScreenSaver* saver)
{
    gInstalledSaver = saver;
}

} // namespace Platform
