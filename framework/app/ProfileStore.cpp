#include "ProfileStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LittleEndianAppend.h"
#include "PlatformFiles.h"

namespace Tesk
{

ProfileStore gSettingsStore;

namespace
{

// The leading decimal number of a text, as atoi reads it, held to the int range.
int LeadingInt(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

uint32_t ReadU32Padded(const uint8_t* data, size_t length)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < length; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

// A text read from the file ends at its first zero byte.
std::string TextUpToZero(const uint8_t* data, size_t length)
{
    const void* zero = std::memchr(data, 0, length);
    size_t used = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : length;
    return std::string(reinterpret_cast<const char*>(data), used);
}

} // namespace

uint32_t ProfileChecksum(const uint8_t* data, size_t length)
{
    uint32_t checksum = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        checksum ^= ReadU32Padded(data + i, 4);
    if (i < length)
        checksum ^= ReadU32Padded(data + i, length - i);
    return checksum;
}

ProfileStore::ProfileStore(const char* path)
{
    if (path != nullptr)
        Load(path);
}

const char* ProfileStore::MakeKey(const char* prefix, int i)
{
    std::snprintf(mKeyBuffer, sizeof(mKeyBuffer), "%s_%d", prefix != nullptr ? prefix : "", i);
    return mKeyBuffer;
}

const char* ProfileStore::MakeKey2(const char* prefix, int i, int j)
{
    std::snprintf(mKeyBuffer, sizeof(mKeyBuffer), "%s_%d_%d", prefix != nullptr ? prefix : "", i, j);
    return mKeyBuffer;
}

const char* ProfileStore::GetString(const char* key) const
{
    if (key == nullptr)
        return "";
    auto it = mEntries.find(key);
    return it != mEntries.end() ? it->second.c_str() : "";
}

int ProfileStore::GetInt(const char* key) const
{
    return LeadingInt(GetString(key));
}

float ProfileStore::GetFloat(const char* key) const
{
    return static_cast<float>(GetInt(key) / 1000.0);
}

bool ProfileStore::GetBool(const char* key) const
{
    return GetInt(key) > 0;
}

void ProfileStore::SetString(const char* key, const char* value)
{
    if (key == nullptr || value == nullptr || value[0] == '\0')
        return;
    if (std::strlen(key) > kMaxTextLength || std::strlen(value) > kMaxTextLength)
        return;
    mEntries[key] = value;
}

void ProfileStore::Remove(const char* key)
{
    if (key != nullptr)
        mEntries.erase(key);
}

void ProfileStore::SetInt(const char* key, int value)
{
    if (value == 0)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    SetString(key, text);
}

void ProfileStore::SetFloat(const char* key, float value)
{
    // Single precision, as stored files expect: 0.7 gives 700 (in double it would give 699).
    const float thousandths = value * 1000.0f;
    if (!(static_cast<double>(thousandths) > INT_MIN - 1.0 &&
          static_cast<double>(thousandths) < INT_MAX + 1.0))
        return;
    SetInt(key, static_cast<int>(thousandths));
}

void ProfileStore::SetBool(const char* key, bool value)
{
    if (value)
        SetString(key, "1");
}

std::string ProfileStore::Serialize() const
{
    std::string bytes;
    AppendLE32(bytes, 0);
    AppendLE32(bytes, static_cast<uint32_t>(mEntries.size()));
    for (const auto& [key, value] : mEntries)
    {
        bytes.push_back(static_cast<char>(key.size()));
        bytes.push_back(static_cast<char>(value.size()));
        bytes += key;
        bytes += value;
    }
    uint32_t checksum = ProfileChecksum(reinterpret_cast<const uint8_t*>(bytes.data()) + 4, bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((checksum >> (8 * i)) & 0xFF);
    return bytes;
}

bool ProfileStore::Parse(const uint8_t* data, size_t length)
{
    mEntries.clear();
    // A file too short for its count, empty included, is damaged like a cut one; so is a count below
    // 0, which no writer produces.
    if (length < 8)
        return false;
    uint32_t stored = ReadU32Padded(data, length);
    uint32_t computed = ProfileChecksum(data + 4, length - 4);
    if (stored != computed)
        return false;

    int32_t count = static_cast<int32_t>(ReadU32Padded(data + 4, length - 4));
    if (count < 0)
        return false;
    size_t pos = 8;
    // The count is only a claim: reading stops at the end of the data, and an entry the data cuts
    // short is not stored.
    for (int32_t i = 0; i < count && pos + 2 <= length; ++i)
    {
        size_t keyLength = data[pos];
        size_t valueLength = data[pos + 1];
        pos += 2;
        if (length - pos < keyLength + valueLength)
            break;
        std::string key = TextUpToZero(data + pos, keyLength);
        std::string value = TextUpToZero(data + pos + keyLength, valueLength);
        pos += keyLength + valueLength;
        mEntries[key] = value;
    }
    return true;
}

bool ProfileStore::Load(const char* path)
{
    if (path == nullptr)
        return false;
    mEntries.clear();
    std::string bytes;
    if (!Platform::ReadWholeFile(path, &bytes, kMaxFileBytes))
        return false;
    return Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool ProfileStore::Save(const char* path, std::string* failure) const
{
    if (path == nullptr)
        return false;
    const std::string bytes = Serialize();
    // A file the reader would refuse as damaged is never written: the last good one stays.
    if (bytes.size() > kMaxFileBytes)
    {
        if (failure != nullptr)
            *failure = std::strerror(EFBIG);
        return false;
    }
    return Platform::WriteWholeFile(path, bytes, failure);
}

} // namespace Tesk
