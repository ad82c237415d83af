/*
 * Stores the many small strings of resource manifests compactly in large blocks that stay in place
 * as long as the arena keeps them. Each text has its length in front and a terminator behind, so a
 * single pointer is enough to hold it. Names that recur are interned, and elements with the same
 * attribute names share one sorted name list, each adding only a table of its values. Lookups
 * search that list and use the position found for the value.
 */
#include "ResourceText.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Tesk
{

namespace
{

// Large enough that block headers are noise, small enough that a tiny manifest stays tiny.
constexpr std::size_t kBlockSize = 64 * 1024;

// A hash node of the indexes of shared names: the key, the next pointer and the cached hash.
constexpr std::size_t kIndexNodeBytes = 48;

} // namespace

std::ostream& operator<<(std::ostream& out, ResourceText text)
{
    return out << std::string_view(text);
}

ResourceAttributes::Iterator ResourceAttributes::find(std::string_view name) const
{
    // Binary search works because AddAttributes takes the names from a std::map, already in
    // ascending order. With no table the range is empty and the result is end().
    const ResourceText* names = mTable != nullptr ? NameTexts() : nullptr;
    const ResourceText* last = names + size();
    const ResourceText* it =
        std::lower_bound(names, last, name, [](ResourceText entry, std::string_view key) {
            return std::string_view(entry) < key;
        });
    return it != last && *it == name ? Iterator(this, static_cast<std::size_t>(it - names)) : end();
}

ResourceText ResourceAttributes::at(std::string_view name) const
{
    const Iterator entry = find(name);
    if (entry == end())
        throw std::out_of_range("no such resource attribute");
    return entry->second;
}

// Objects and texts use separate cursors, so the unaligned texts cause no padding between objects.
void* ResourceTextArena::Allocate(std::size_t bytes, std::size_t alignment)
{
    return Take(mObjects, bytes, alignment);
}

char* ResourceTextArena::Take(Cursor& cursor, std::size_t bytes, std::size_t alignment)
{
    // The pad moves the position up to the next multiple of the alignment: with alignment 8, an
    // address ending in 3 needs 5 bytes, and one already aligned needs none.
    const std::size_t pad =
        (alignment - reinterpret_cast<std::uintptr_t>(cursor.next) % alignment) % alignment;
    if (cursor.next == nullptr || pad + bytes > cursor.left)
    {
        // A text longer than a block gets a block of its own; the current block stays in use.
        const std::size_t size = std::max(kBlockSize, bytes + alignment);
        mBlocks.push_back(std::make_unique<char[]>(size));
        cursor.blockBytes += size;
        char* block = mBlocks.back().get();
        const std::size_t blockPad =
            (alignment - reinterpret_cast<std::uintptr_t>(block) % alignment) % alignment;
        // A request of 70000 bytes with alignment 1 gets a block of 70001, and the cursor does not
        // move. Otherwise the new block has room for the request and its padding, so the call
        // below succeeds without another block.
        if (size > kBlockSize)
            return block + blockPad;
        cursor.next = block;
        cursor.left = size;
        return Take(cursor, bytes, alignment);
    }
    char* at = cursor.next + pad;
    cursor.next = at + bytes;
    cursor.left -= pad + bytes;
    return at;
}

// A short text is stored as a length byte, the characters and a terminator, so "path" takes 6
// bytes. From kLongSize on, that byte holds kLongSize as a marker and the real length sits in the
// four bytes before it.
ResourceText ResourceTextArena::Add(std::string_view text)
{
    if (text.empty())
        return ResourceText();
    if (text.size() > UINT32_MAX)
        throw std::length_error("resource text too long");
    const bool isLong = text.size() >= ResourceText::kLongSize;
    const std::size_t prefix = isLong ? 1 + sizeof(std::uint32_t) : 1;
    char* at = Take(mTexts, prefix + text.size() + 1, 1);
    if (isLong)
    {
        const auto size = static_cast<std::uint32_t>(text.size());
        // Copied bytewise because texts are packed without alignment.
        std::memcpy(at, &size, sizeof size);
    }
    at[prefix - 1] = static_cast<char>(isLong ? ResourceText::kLongSize : text.size());
    std::memcpy(at + prefix, text.data(), text.size());
    at[prefix + text.size()] = '\0';
    return ResourceText(at + prefix);
}

// Without a prefix the given text itself is returned, sharing its storage.
ResourceText ResourceTextArena::Join(std::string_view prefix, ResourceText text)
{
    if (prefix.empty())
        return text;
    std::string joined;
    joined.reserve(prefix.size() + text.size());
    joined.append(prefix).append(std::string_view(text));
    return Add(joined);
}

ResourceText ResourceTextArena::Intern(std::string_view text)
{
    const auto it = mInterned.find(text);
    // The stored view can become a ResourceText again only because it points at a text made by
    // Add, with its length in front.
    if (it != mInterned.end())
        return ResourceText(it->data());
    const ResourceText added = Add(text);
    if (!added.empty())
        mInterned.insert(added);
    return added;
}

ResourceAttributes ResourceTextArena::AddAttributes(const std::map<std::string, std::string>& attributes)
{
    using NameList = ResourceAttributes::NameList;
    using Table = ResourceAttributes::Table;
    ResourceAttributes added;
    if (attributes.empty())
        return added;
    mScratchNames.clear();
    for (const auto& entry : attributes)
        mScratchNames.push_back(Intern(entry.first));
    // Interned names are equal exactly when their pointers are, so the raw bytes of the pointer
    // list identify the set of names. Two images with "id" and "path" produce the same key and
    // share one list.
    const std::string_view key(reinterpret_cast<const char*>(mScratchNames.data()),
                               mScratchNames.size() * sizeof(ResourceText));
    auto found = mNameLists.find(key);
    if (found == mNameLists.end())
    {
        auto* list =
            new (Allocate(sizeof(NameList) + key.size(), alignof(NameList))) NameList{attributes.size()};
        auto* names = reinterpret_cast<ResourceText*>(list + 1);
        std::uninitialized_copy(mScratchNames.begin(), mScratchNames.end(), names);
        // The key must view the copy in the arena, since the scratch list is overwritten by the
        // next call.
        found = mNameLists.emplace(std::string_view(reinterpret_cast<const char*>(names), key.size()), list)
                    .first;
    }
    auto* table = new (Allocate(sizeof(Table) + key.size(), alignof(Table))) Table{found->second};
    auto* values = reinterpret_cast<ResourceText*>(table + 1);
    // Values follow the same map order as the names, so the value at a position belongs to the
    // name there.
    for (const auto& entry : attributes)
        new (values++) ResourceText(Add(entry.second));
    added.mTable = table;
    return added;
}

// An estimate of the lookup structures alone, without the arena's blocks: 100 names and 10 lists
// count 110 nodes, or 5280 bytes, plus buckets and scratch space.
std::size_t ResourceTextArena::GetIndexBytes() const
{
    return (mInterned.bucket_count() + mNameLists.bucket_count()) * sizeof(void*) +
           (mInterned.size() + mNameLists.size()) * kIndexNodeBytes +
           mScratchNames.capacity() * sizeof(ResourceText);
}

} // namespace Tesk
