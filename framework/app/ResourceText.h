#pragma once
// The text of resource records, held in one arena per manager: a record keeps an 8-byte handle
// instead of its own strings, names that repeat (groups, attribute names) are stored once, and a
// record's id or path that is an attribute's value as written shares that value's text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tesk
{

// A text in a ResourceTextArena (or the empty text): NUL-terminated, its length in the four
// bytes in front of it. Valid while its arena lives.
class ResourceText
{
public:
    ResourceText() = default;

    const char* c_str() const { return mText; }
    const char* data() const { return mText; }
    std::size_t size() const
    {
        std::uint32_t size;
        std::memcpy(&size, mText - sizeof size, sizeof size);
        return size;
    }
    bool empty() const { return size() == 0; }
    std::string str() const { return std::string(mText, size()); }
    operator std::string_view() const { return std::string_view(mText, size()); }

    friend bool operator==(ResourceText a, std::string_view b) { return std::string_view(a) == b; }

private:
    friend class ResourceTextArena;
    static constexpr char kEmpty[sizeof(std::uint32_t) + 1] = {};

    explicit ResourceText(const char* text) : mText(text) {}

    const char* mText = kEmpty + sizeof(std::uint32_t);
};

std::ostream& operator<<(std::ostream& out, ResourceText text);

// A record's attributes as read: names in order without repeats, like the reader's map.
class ResourceAttributes
{
public:
    struct Entry
    {
        ResourceText first;
        ResourceText second;
    };

    const Entry* begin() const { return mEntries; }
    const Entry* end() const { return mEntries + mCount; }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // The entry of the name, or end().
    const Entry* find(std::string_view name) const;
    std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
    // The value of the name; throws std::out_of_range when there is none.
    ResourceText at(std::string_view name) const;

private:
    friend class ResourceTextArena;

    const Entry* mEntries = nullptr;
    std::uint32_t mCount = 0;
};

class ResourceTextArena
{
public:
    ResourceTextArena() = default;
    ResourceTextArena(const ResourceTextArena&) = delete;
    ResourceTextArena& operator=(const ResourceTextArena&) = delete;

    // A copy of the text.
    ResourceText Add(std::string_view text);
    // The concatenation of the two; the second alone (shared) when the first is empty.
    ResourceText Join(std::string_view prefix, ResourceText text);
    // One shared copy of each distinct text: for names that repeat across records.
    ResourceText Intern(std::string_view text);
    // Names interned, values copied.
    ResourceAttributes AddAttributes(const std::map<std::string, std::string>& attributes);

    // Bytes taken from the system for texts and attribute tables (blocks, not the intern index).
    std::size_t GetBlockBytes() const { return mBlockBytes; }

private:
    char* Allocate(std::size_t bytes, std::size_t alignment);

    std::vector<std::unique_ptr<char[]>> mBlocks;
    char* mNext = nullptr;
    std::size_t mLeft = 0;
    std::size_t mBlockBytes = 0;
    std::unordered_set<std::string_view> mInterned;
};

} // namespace Tesk
