// Resource manifests: the document, groups, every attribute reader, redefinition on a second
// read, and the lookups over what was declared.
#include "FuzzInputFile.h"
#include "HeadlessWindowSystem.h"
#include "ResourceManager.h"
#include "TeskAppBase.h"

#include <cstddef>
#include <cstdint>

namespace
{

Tesk::TeskAppBase& App()
{
    // The clock is declared before the window system that holds its address, and both are static
    // because the application outlives each input.
    static Platform::SteppedClock clock;
    static Platform::HeadlessWindowSystem windows{&clock};
    static Tesk::TeskAppBase* app = [] {
        // The window system is installed before the application is constructed, and this happens
        // only once per process.
        Platform::SetWindowSystem(&windows);
        return new Tesk::TeskAppBase;
    }();
    return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile(".xml", data, size);
    // A fresh manager for each input keeps declarations from carrying over, though the application
    // behind it is shared.
    Tesk::ResourceManager manager(&App());
    manager.ParseResourcesFile(path);
    manager.ReparseResourcesFile(path);
    for (const auto& [group, list] : manager.mResGroupMap)
    {
        manager.CountGroupResources(group);
        // DumpCurResGroup takes no group argument, so the group is selected here first.
        manager.mCurResGroup = group;
        std::string dump;
        manager.DumpCurResGroup(dump);
        for (const Tesk::ResourceManager::BaseRes* res : list)
        {
            manager.GetImageAttributes(res->mId.str());
            try
            {
                // This exception type is an accepted outcome for a declared image; any other
                // escapes and ends the run.
                manager.GetImageThrow(res->mId.str());
            }
            catch (const Tesk::ResourceManagerException&)
            {
            }
        }
    }
    return 0;
}
