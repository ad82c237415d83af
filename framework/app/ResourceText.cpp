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

} // namespace

std::ostream& operator<<(std::ostream& out, ResourceText text)
{
    return out << std::string_view(text);
}

const ResourceAttributes::Entry* ResourceAttributes::find(std::string_view name) const
{
    const Entry* it = std::lower_bound(begin(), end(), name, [](const Entry& entry, std::string_view key) {
        return std::string_view(entry.first) < key;
    });
    return it != end() && it->first == name ? it : end();
}

ResourceText ResourceAttributes::at(std::string_view name) const
{
    const Entry* entry = find(name);
    if (entry == end())
        throw std::out_of_range("no such resource attribute");
    return entry->second;
}

char* ResourceTextArena::Allocate(std::size_t bytes, std::size_t alignment)
{
    const std::size_t pad = (alignment - reinterpret_cast<std::uintptr_t>(mNext) % alignment) % alignment;
    if (mNext == nullptr || pad + bytes > mLeft)
    {
        // A text longer than a block gets a block of its own; the current block stays in use.
        const std::size_t size = std::max(kBlockSize, bytes + alignment);
        mBlocks.push_back(std::make_unique<char[]>(size));
        mBlockBytes += size;
        char* block = mBlocks.back().get();
        const std::size_t blockPad =
            (alignment - reinterpret_cast<std::uintptr_t>(block) % alignment) % alignment;
        if (size > kBlockSize)
            return block + blockPad;
        mNext = block;
        mLeft = size;
        return Allocate(bytes, alignment);
    }
    char* at = mNext + pad;
    mNext = at + bytes;
    mLeft -= pad + bytes;
    return at;
}

ResourceText ResourceTextArena::Add(std::string_view text)
{
    if (text.empty())
        return ResourceText();
    if (text.size() > UINT32_MAX)
        throw std::length_error("resource text too long");
    const auto size = static_cast<std::uint32_t>(text.size());
    char* at = Allocate(sizeof size + text.size() + 1, alignof(std::uint32_t));
    std::memcpy(at, &size, sizeof size);
    std::memcpy(at + sizeof size, text.data(), text.size());
    at[sizeof size + text.size()] = '\0';
    return ResourceText(at + sizeof size);
}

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
    if (it != mInterned.end())
        return ResourceText(it->data());
    const ResourceText added = Add(text);
    if (!added.empty())
        mInterned.insert(added);
    return added;
}

ResourceAttributes ResourceTextArena::AddAttributes(const std::map<std::string, std::string>& attributes)
{
    ResourceAttributes added;
    if (attributes.empty())
        return added;
    if (attributes.size() > UINT32_MAX)
        throw std::length_error("too many resource attributes");
    auto* entries = reinterpret_cast<ResourceAttributes::Entry*>(
        Allocate(attributes.size() * sizeof(ResourceAttributes::Entry), alignof(ResourceAttributes::Entry)));
    std::size_t i = 0;
    for (const auto& [name, value] : attributes)
        new (&entries[i++]) ResourceAttributes::Entry{Intern(name), Add(value)};
    added.mEntries = entries;
    added.mCount = static_cast<std::uint32_t>(attributes.size());
    return added;
}

} // namespace Tesk
