#pragma once
// A fresh per-user data folder ($XDG_DATA_HOME) and an empty settings store for one test; the
// old folder comes back at the end.

#include <cstdlib>
#include <string>

#include "ProfileStore.h"
#include "TempDir.h"

namespace TeskTest
{

class ScopedUserHome
{
public:
    ScopedUserHome()
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        mOldHome = old != nullptr ? old : "";
        setenv("XDG_DATA_HOME", mHome.Path().c_str(), 1);
        // The store carries values from one settings operation to the next, also across tests.
        Tesk::gSettingsStore = Tesk::ProfileStore();
    }
    ~ScopedUserHome() { setenv("XDG_DATA_HOME", mOldHome.c_str(), 1); }
    ScopedUserHome(const ScopedUserHome&) = delete;
    ScopedUserHome& operator=(const ScopedUserHome&) = delete;

    const std::string& Path() const { return mHome.Path(); }

    // The settings file of a product, as read back from the folder.
    Tesk::ProfileStore StoredSettings(const std::string& product) const
    {
        Tesk::ProfileStore store;
        store.Load((mHome.Path() + "/Quenrow/" + product + "/settings.dat").c_str());
        return store;
    }

private:
    TempDir mHome;
    std::string mOldHome;
};

} // namespace TeskTest
