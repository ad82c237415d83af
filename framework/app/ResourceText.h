#pragma once
// The text of resource records, held in one arena per manager: a record keeps an 8-byte handle
// instead of its own strings, names that repeat (groups, attribute names) are stored once, and a
// record's id or path that is an attribute's value as written shares that value's text. The
// records themselves and their attribute tables live in the same arena.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tesk
{

// A text in a ResourceTextArena (or the empty text): NUL-terminated, its length in the byte in
// front of it, or, for 255 bytes and more, 255 there and the length in the four bytes before.
// Valid while its arena lives.
class ResourceText
{
public:
    ResourceText() = default;

    const char* c_str() const { return mText; }
    const char* data() const { return mText; }
    std::size_t size() const
    {
        const auto shortSize = static_cast<unsigned char>(mText[-1]);
        if (shortSize != kLongSize)
            return shortSize;
        std::uint32_t size;
        std::memcpy(&size, mText - 1 - sizeof size, sizeof size);
        return size;
    }
    bool empty() const { return size() == 0; }
    std::string str() const { return std::string(mText, size()); }
    operator std::string_view() const { return std::string_view(mText, size()); }

    friend bool operator==(ResourceText a, std::string_view b) { return std::string_view(a) == b; }

private:
    friend class ResourceTextArena;
    static constexpr unsigned char kLongSize = 255;
    static constexpr char kEmpty[2] = {};

    explicit ResourceText(const char* text) : mText(text) {}

    const char* mText = kEmpty + 1;
};

std::ostream& operator<<(std::ostream& out, ResourceText text);

// A record's attributes as read: names in order without repeats, like the reader's map. Records
// with the same attribute names share one table of names; each keeps only its values.
class ResourceAttributes
{
public:
    struct Entry
    {
        ResourceText first;
        ResourceText second;
    };

    class Iterator
    {
    public:
        // Entries are made on reading, so -> hands out a temporary that holds one.
        struct Arrow
        {
            Entry entry;
            const Entry* operator->() const { return &entry; }
        };

        Iterator(const ResourceAttributes* owner, std::size_t index) : mOwner(owner), mIndex(index) {}
        Entry operator*() const { return (*mOwner)[mIndex]; }
        Arrow operator->() const { return Arrow{**this}; }
        Iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        bool operator==(const Iterator& other) const { return mIndex == other.mIndex; }

    private:
        const ResourceAttributes* mOwner;
        std::size_t mIndex;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    std::size_t size() const { return mTable != nullptr ? mTable->names->count : 0; }
    bool empty() const { return mTable == nullptr; }
    Entry operator[](std::size_t index) const { return Entry{NameTexts()[index], Values()[index]}; }
    // The entry of the name, or end().
    Iterator find(std::string_view name) const;
    std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
    // The value of the name; throws std::out_of_range when there is none.
    ResourceText at(std::string_view name) const;

private:
    friend class ResourceTextArena;

    // The sorted names, followed in memory by `count` ResourceTexts.
    struct NameList
    {
        std::size_t count;
    };
    // A record's values in the order of its names, followed in memory by the values.
    struct Table
    {
        const NameList* names;
    };

    const ResourceText* NameTexts() const { return reinterpret_cast<const ResourceText*>(mTable->names + 1); }
    const ResourceText* Values() const { return reinterpret_cast<const ResourceText*>(mTable + 1); }

    const Table* mTable = nullptr;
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
    // Names interned (and their list shared with every record of the same names), values copied.
    ResourceAttributes AddAttributes(const std::map<std::string, std::string>& attributes);
    // Room for an object that lives as long as the arena; its owner destroys it.
    void* Allocate(std::size_t bytes, std::size_t alignment);

    // Bytes taken from the system: all blocks, the blocks of texts alone, and an estimate of the
    // indexes of shared names.
    std::size_t GetBlockBytes() const { return mObjects.blockBytes + mTexts.blockBytes; }
    std::size_t GetTextBlockBytes() const { return mTexts.blockBytes; }
    std::size_t GetIndexBytes() const;

private:
    // Texts and aligned objects are taken from blocks of their own, so no text leaves a gap
    // in front of the next record.
    struct Cursor
    {
        char* next = nullptr;
        std::size_t left = 0;
        std::size_t blockBytes = 0;
    };

    char* Take(Cursor& cursor, std::size_t bytes, std::size_t alignment);

    std::vector<std::unique_ptr<char[]>> mBlocks;
    Cursor mObjects;
    Cursor mTexts;
    std::unordered_set<std::string_view> mInterned;
    // Each distinct list of names, keyed by the bytes of its handles (interned, so equal names
    // are equal handles).
    std::unordered_map<std::string_view, const ResourceAttributes::NameList*> mNameLists;
    std::vector<ResourceText> mScratchNames;
};

} // namespace Tesk
