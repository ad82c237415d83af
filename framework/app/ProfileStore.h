#pragma once
// The persistent key/value store of the settings and of every profile, and its file:
//   u32 checksum (XOR of the little-endian 32-bit words after it, a short last word zero-padded)
//   u32 entry count
//   entries in byte-wise key order: u8 key length, u8 value length, key bytes, value bytes
// Keys and values longer than 255 bytes cannot be stored; SetString refuses them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Tesk
{

class ProfileStore
{
public:
    explicit ProfileStore(const char* path = nullptr);

    const char* MakeKey(const char* prefix, int i);
    const char* MakeKey2(const char* prefix, int i, int j);

    const char* GetString(const char* key) const;
    int GetInt(const char* key) const;
    float GetFloat(const char* key) const;
    bool GetBool(const char* key) const;

    void SetString(const char* key, const char* value);
    void SetInt(const char* key, int value);
    void SetFloat(const char* key, float value);
    void SetBool(const char* key, bool value);
    // The key is gone: it reads as an empty text or 0 again.
    void Remove(const char* key);

    bool Load(const char* path);
    // failure, when given, gets the reason of a failed write.
    bool Save(const char* path, std::string* failure = nullptr) const;

    // The file's bytes for the current entries.
    std::string Serialize() const;
    // Replaces the entries with those of a file's bytes; false (and no entries) when the checksum fails.
    bool Parse(const uint8_t* data, size_t length);

    const std::map<std::string, std::string>& GetEntries() const { return mEntries; }

    static constexpr size_t kMaxTextLength = 255;
    // Far above any profile or settings file; a longer file is damaged.
    static constexpr size_t kMaxFileBytes = 4u << 20;

private:
    char mKeyBuffer[128] = {};
    std::map<std::string, std::string> mEntries;
};

// XOR of the little-endian 32-bit words of `data`, a short last word padded with zero bytes.
uint32_t ProfileChecksum(const uint8_t* data, size_t length);

extern ProfileStore gSettingsStore;

} // namespace Tesk
