#pragma once
// Records by their id (a ResourceText member mId), exactly compared: an open-addressing table of
// record pointers with one byte of each id's hash beside it, so a probe past another id rarely
// reads that record. Records are never removed; the table does not own them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Tesk
{

template <typename Record> class ResourceIdTable
{
public:
    class Iterator
    {
    public:
        Iterator(const ResourceIdTable* table, std::size_t slot) : mTable(table), mSlot(slot) { Skip(); }
        Record* operator*() const { return mTable->mSlots[mSlot]; }
        Iterator& operator++()
        {
            ++mSlot;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return mSlot == other.mSlot; }

    private:
        void Skip()
        {
            while (mSlot < mTable->mCapacity && mTable->mTags[mSlot] == kEmptyTag)
                ++mSlot;
        }

        const ResourceIdTable* mTable;
        std::size_t mSlot;
    };

    ResourceIdTable() = default;
    ResourceIdTable(const ResourceIdTable&) = delete;
    ResourceIdTable& operator=(const ResourceIdTable&) = delete;

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, mCapacity); }
    std::size_t size() const { return mCount; }

    // The record of the id, or null.
    Record* Find(std::string_view id) const { return mCount != 0 ? Find(id, Hash(id)) : nullptr; }

    // Adds the record under its id; false (and nothing added) when the id is taken.
    bool Insert(Record* record)
    {
        const std::string_view id = record->mId;
        const std::size_t hash = Hash(id);
        if (mCount != 0 && Find(id, hash) != nullptr)
            return false;
        // At most seven eighths full: a miss then passes a few dozen tags on average, in one
        // or two cache lines, and seldom reads a record.
        if ((mCount + 1) * 8 > mCapacity * 7)
            Grow();
        Place(record, hash);
        ++mCount;
        return true;
    }

    void clear()
    {
        mSlots.reset();
        mTags.reset();
        mCapacity = 0;
        mCount = 0;
    }

    // Bytes of the slots and their tags.
    std::size_t GetBytes() const { return mCapacity * (sizeof(Record*) + sizeof(std::uint8_t)); }

private:
    static constexpr std::uint8_t kEmptyTag = 0;

    static std::size_t Hash(std::string_view id) { return std::hash<std::string_view>()(id); }
    // The low seven bits (the slot comes from the high ones), with the high bit set so that no
    // tag is the empty one.
    static std::uint8_t Tag(std::size_t hash) { return static_cast<std::uint8_t>(hash | 0x80); }
    // The hash scaled to the capacity, which need not be a power of two.
    std::size_t Home(std::size_t hash) const
    {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * mCapacity) >> 64);
    }
    std::size_t Next(std::size_t slot) const { return slot + 1 < mCapacity ? slot + 1 : 0; }

    Record* Find(std::string_view id, std::size_t hash) const
    {
        const std::uint8_t tag = Tag(hash);
        for (std::size_t slot = Home(hash);; slot = Next(slot))
        {
            if (mTags[slot] == kEmptyTag)
                return nullptr;
            if (mTags[slot] == tag && std::string_view(mSlots[slot]->mId) == id)
                return mSlots[slot];
        }
    }

    void Place(Record* record, std::size_t hash)
    {
        std::size_t slot = Home(hash);
        while (mTags[slot] != kEmptyTag)
            slot = Next(slot);
        mTags[slot] = Tag(hash);
        mSlots[slot] = record;
    }

    void Grow()
    {
        const std::size_t oldCapacity = mCapacity;
        const std::unique_ptr<Record*[]> oldSlots = std::move(mSlots);
        const std::unique_ptr<std::uint8_t[]> oldTags = std::move(mTags);
        // Growing by half keeps the table between 58% and 88% full, so the slots cost 10 to 16
        // bytes a record wherever the count falls.
        mCapacity = oldCapacity != 0 ? oldCapacity + oldCapacity / 2 : 16;
        mSlots = std::make_unique<Record*[]>(mCapacity);
        mTags = std::make_unique<std::uint8_t[]>(mCapacity);
        for (std::size_t slot = 0; slot < oldCapacity; ++slot)
            if (oldTags[slot] != kEmptyTag)
                Place(oldSlots[slot], Hash(oldSlots[slot]->mId));
    }

    std::unique_ptr<Record*[]> mSlots;
    std::unique_ptr<std::uint8_t[]> mTags;
    std::size_t mCapacity = 0;
    std::size_t mCount = 0;
};

} // namespace Tesk
