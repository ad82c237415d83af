/*
 * Keeps the application's settings as named text values in a settings file under the user's data
 * folder. The typed writers turn their value into text and pass it to WriteSettingValue, which
 * updates the shared gSettingsStore and saves it at once. The typed readers go through
 * ReadSettingValue, which reloads the store from the file before looking the name up. ReadSettings
 * copies stored values into the application's fields at start and marks a run as in progress;
 * WriteSettings puts them back and clears that mark. EraseRegistryValue works apart from this, on
 * a registry path.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include "CrashReportState.h"
#include "Folders.h"
#include "ProfileStore.h"
#include "Registry.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{

// Makes every missing folder above `path` (a file path).
void MakeFoldersFor(const std::string& path)
{
    // The search starts at 1, so a leading slash does not ask for an empty folder name. For
    // "/a/b/settings.dat" it makes "/a" and then "/a/b"; the file name has no slash after it and
    // is left alone.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        Platform::MakeFolder(path.substr(0, slash));
}

// long can be wider than int, so a plain cast could change the number. Where long has 64 bits, a
// stored "3000000000" comes back as INT_MAX, 2147483647.
int ClampToInt(long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

std::string TeskAppBase::GetSettingsPath() const
{
    return Platform::GetUserDataFolder() + "/Quenrow/" + mProductName + "/settings.dat";
}

// Returns false when the name or text is too long or the save fails. The type and length arguments
// are ignored: the text ends at its first zero byte.
bool TeskAppBase::WriteSettingValue(const std::string& name, int, const char* data, int)
{
    // Lengths are checked before the store is touched, so a refused value leaves the old one in
    // place. Null data skips the length check and is handed on to SetString.
    if (name.size() > ProfileStore::kMaxTextLength ||
        (data != nullptr && std::strlen(data) > ProfileStore::kMaxTextLength))
        return false;
    gSettingsStore.SetString(name.c_str(), data);
    std::string path = GetSettingsPath();
    // The folders have to exist before Save can create the file in them.
    MakeFoldersFor(path);
    return gSettingsStore.Save(path.c_str());
}

bool TeskAppBase::WriteSettingString(const std::string& name, const std::string& value)
{
    return WriteSettingValue(name, 1, value.c_str(), static_cast<int>(value.size()) + 1);
}

bool TeskAppBase::WriteSettingInteger(const std::string& name, int value)
{
    std::string text = std::to_string(value);
    return WriteSettingValue(name, 1, text.c_str(), static_cast<int>(text.size()) + 1);
}

bool TeskAppBase::WriteSettingBoolean(const std::string& name, bool value)
{
    return WriteSettingValue(name, 1, value ? "1" : "0", 2);
}

bool TeskAppBase::WriteSettingData(const std::string& name, const char* data, int length)
{
    // The store keeps text: the bytes before the first zero byte.
    std::string text;
    // strnlen stops at the given length, so data without a zero byte is not read past its end. The
    // bytes "ab", zero, "cd" with length 5 are stored as "ab".
    if (data != nullptr && length > 0)
        text.assign(data, strnlen(data, static_cast<size_t>(length)));
    return WriteSettingValue(name, 3, text.c_str(), length);
}

// Returns true when non-empty text was found. The type and length outputs are not filled in, so
// callers rely on the terminating zero that is copied along with the text.
bool TeskAppBase::ReadSettingValueFrom(HKEY, const std::string& name, int*, char* data, int*)
{
    std::string path = GetSettingsPath();
    gSettingsStore.Load(path.c_str());
    const char* value = gSettingsStore.GetString(name.c_str());
    // An empty value counts as absent, so a string setting written as "" reads back as not set and
    // the caller keeps its default.
    if (value[0] == '\0')
        return false;
    // Stored values are at most 255 bytes, so they fit the 256 bytes the callers provide.
    std::memcpy(data, value, std::strlen(value) + 1);
    return true;
}

bool TeskAppBase::ReadSettingValue(const std::string& name, int* valueType, char* data, int* length)
{
    return ReadSettingValueFrom(HKEY_CURRENT_USER, name, valueType, data, length);
}

// Leaves `out` unchanged when the setting is absent, which lets callers preload it with a default.
bool TeskAppBase::ReadSettingString(const std::string& name, std::string& out)
{
    char buffer[1024];
    int type = 0;
    int length = sizeof(buffer);
    if (!ReadSettingValue(name, &type, buffer, &length))
        return false;
    out = buffer;
    return true;
}

bool TeskAppBase::ReadSettingInteger(const std::string& name, int& out)
{
    char buffer[256];
    int type = 0;
    int length = sizeof(buffer);
    if (!ReadSettingValue(name, &type, buffer, &length))
        return false;
    // strtol stops at the first character that is not part of a number: "12px" gives 12, and text
    // without a number gives 0 while the call still returns true.
    out = ClampToInt(std::strtol(buffer, nullptr, 10));
    return true;
}

bool TeskAppBase::ReadSettingBoolean(const std::string& name, bool& out)
{
    int value = 0;
    if (!ReadSettingInteger(name, value))
        return false;
    out = value != 0;
    return true;
}

bool TeskAppBase::ReadSettingData(const std::string&, char*, int*)
{
    return false;
}

// Each field changes when its setting is found; otherwise it keeps the value it had before the
// call. With an empty mRegKey no setting is read and no run is marked.
void TeskAppBase::ReadSettings()
{
    mSettingsRead = true;
    mRegKey = GetStringOrDefault("RegistryKey", mRegKey);
    if (mRegKey.empty())
        return;

    int value = 0;
    // Volumes are stored as whole percents, so a stored 85 becomes 0.85.
    if (ReadSettingInteger("MusicVolume", value))
        mMusicVolume = value / 100.0;
    if (ReadSettingInteger("SfxVolume", value))
        mSfxVolume = value / 100.0;
    if (ReadSettingInteger("Muted", value))
        mMuteCount = value;
    if (ReadSettingInteger("ScreenMode", value))
        mIsWindowed = value == 0;
    if (ReadSettingInteger("PreferredX", value))
        mPreferredX = value;
    if (ReadSettingInteger("PreferredY", value))
        mPreferredY = value;
    if (ReadSettingInteger("CustomCursors", value))
        SetCustomCursors(value != 0);
    bool waitForVSync = false;
    if (ReadSettingBoolean("WaitForVSync", waitForVSync))
        mWaitForVSync = waitForVSync;
    // Where a crash report may be sent; without it the crash window offers no sending.
    ReadSettingString("CrashReportHost", gCrashReportHost);
    // The mark left by the previous run must be read before the write below replaces it. A 1 means
    // that run never reached WriteSettings, which stores 0.
    if (ReadSettingInteger("InProgress", value))
        mLastRunEndedCleanly = value == 0;

    // The write saves the file straight away, so the mark is on disk even if this run ends
    // abruptly. A screen saver run leaves the mark as it was.
    if (!mIsScreenSaver)
        WriteSettingInteger("InProgress", 1);
}

void TeskAppBase::WriteSettings()
{
    WriteSettingInteger("MusicVolume", static_cast<int>(mMusicVolume * 100));
    WriteSettingInteger("SfxVolume", static_cast<int>(mSfxVolume * 100));
    // Automatic mutes are taken out so that they do not carry over to the next start. Two mutes
    // with one automatic store 1; a single automatic mute stores 0.
    WriteSettingInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    WriteSettingInteger("ScreenMode", mIsWindowed ? 0 : 1);
    WriteSettingInteger("PreferredX", mPreferredX);
    WriteSettingInteger("PreferredY", mPreferredY);
    WriteSettingInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    WriteSettingInteger("InProgress", 0);
    WriteSettingBoolean("WaitForVSync", mWaitForVSync);
}

void TeskAppBase::EraseRegistryValue(const std::string& name)
{
    if (mRegKey.empty())
        return;
    std::string keyPath = "SOFTWARE\\" + mRegKey;
    // A trailing separator in mRegKey is dropped so that a subkey appended below does not follow a
    // doubled one.
    if (!keyPath.empty() && (keyPath.back() == '\\' || keyPath.back() == '/'))
        keyPath.pop_back();
    std::string valueName = name;
    // A name may carry a subkey before its last backslash. With mRegKey "Game", the name
    // "Sub\Is3D" deletes value "Is3D" under "SOFTWARE\Game\Sub".
    size_t slash = name.rfind('\\');
    if (slash != std::string::npos)
    {
        keyPath += '\\';
        keyPath.append(name, 0, slash);
        valueName = name.substr(slash + 1);
    }
    Platform::RegistryDeleteValue(keyPath, valueName);
}

} // namespace Tesk
