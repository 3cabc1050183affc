#pragma once
// A growable array of records with a bitmap of free slots, used by the module
// cache. Records are held by value: when the array is full its capacity
// doubles and the records are copied into the new storage, so a record's
// values (a module handle, a name) stay valid while its address does not.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

template <class T>
class CDynArray {
public:
    static constexpr int kInitialCapacity = 64;

    explicit CDynArray(int initialCapacity = kInitialCapacity)
    {
        if (initialCapacity < 1) initialCapacity = 1;
        Grow(initialCapacity); // without memory the first Append tries again
    }
    virtual ~CDynArray() = default;

    CDynArray(const CDynArray&) = delete;
    CDynArray& operator=(const CDynArray&) = delete;

    /// @brief Stores a copy of `value` in the lowest free slot, growing the array
    /// when every slot is taken; the slot index, or -1 when memory ran out (the
    /// array is then unchanged).
    int Append(const T& value)
    {
        int slot = -1;
        if (freed_ > 0) {
            for (int i = 0; i < end_; ++i)
                if (IsFree(i)) {
                    slot = i;
                    break;
                }
            if (slot >= 0) --freed_;
        }
        if (slot < 0) {
            if (end_ == capacity_ && !Grow(capacity_ > 0 ? capacity_ * 2 : kInitialCapacity))
                return -1;
            slot = end_++;
        }
        records_[slot] = value;
        SetFree(slot, false);
        ++used_;
        return slot;
    }

    /// @brief Number of slots that hold a record.
    int Count() const { return used_; }
    /// @brief Number of slots freed below the highest used slot (reused by Append).
    int FreedCount() const { return freed_; }
    /// @brief Number of slots the array holds without growing.
    int Capacity() const { return capacity_; }

    /// @brief The n-th record among the used slots (0-based, in slot order), or null.
    T* ElementAt(int n)
    {
        int slot = SlotOfElement(n);
        return slot >= 0 ? &records_[slot] : nullptr;
    }
    const T* ElementAt(int n) const { return const_cast<CDynArray*>(this)->ElementAt(n); }

    /// @brief The record in slot `slot` (an index Append returned), or null when free.
    T* AtSlot(int slot)
    {
        if (slot < 0 || slot >= end_ || IsFree(slot)) return nullptr;
        return &records_[slot];
    }

    /// @brief Frees the slot `slot` (an index Append returned); its record is reset.
    /// False when the slot is out of range or already free.
    bool FreeSlot(int slot)
    {
        if (slot < 0 || slot >= end_ || IsFree(slot)) return false;
        records_[slot] = T();
        SetFree(slot, true);
        --used_;
        ++freed_;
        TrimEnd();
        return true;
    }

    /// @brief Frees the used slot with the highest index; false when none is used.
    bool RemoveLast()
    {
        for (int slot = end_ - 1; slot >= 0; --slot)
            if (!IsFree(slot)) return FreeSlot(slot);
        return false;
    }

    /// @brief Frees every slot; the capacity stays.
    void Clear()
    {
        for (int slot = 0; slot < end_; ++slot) records_[slot] = T();
        if (capacity_ > 0) std::memset(free_.get(), 0xFF, BitmapBytes(capacity_));
        used_ = freed_ = end_ = 0;
    }

    /// @brief Makes room for at least `n` records, doubling the capacity until it
    /// suffices; the records and the bitmap are copied. False when memory ran out
    /// (the array is then unchanged).
    bool Grow(int n)
    {
        if (n <= capacity_) return true;
        int newCapacity = capacity_ > 0 ? capacity_ : n;
        while (newCapacity < n) newCapacity *= 2;
        std::unique_ptr<T[]> records(new (std::nothrow) T[newCapacity]);
        std::unique_ptr<unsigned char[]> bitmap(new (std::nothrow)
                                                    unsigned char[BitmapBytes(newCapacity)]);
        if (!records || !bitmap) return false;
        for (int slot = 0; slot < end_; ++slot) records[slot] = std::move(records_[slot]);
        std::memset(bitmap.get(), 0xFF, BitmapBytes(newCapacity));
        // The bitmap is copied byte by byte; the new bytes beyond it mark free slots.
        for (std::size_t byte = 0; byte < BitmapBytes(capacity_); ++byte) bitmap[byte] = free_[byte];
        records_ = std::move(records);
        free_ = std::move(bitmap);
        capacity_ = newCapacity;
        return true;
    }

    /// @brief Counts the used and freed slots again from the bitmap.
    void Recount()
    {
        end_ = 0;
        for (int slot = capacity_ - 1; slot >= 0; --slot)
            if (!IsFree(slot)) {
                end_ = slot + 1;
                break;
            }
        used_ = 0;
        for (int slot = 0; slot < end_; ++slot)
            if (!IsFree(slot)) ++used_;
        freed_ = end_ - used_;
    }

    /// @brief True when `slot` holds no record.
    bool IsFree(int slot) const
    {
        if (slot < 0 || slot >= capacity_) return true;
        return (free_[slot / 8] >> (slot % 8)) & 1u;
    }

private:
    static std::size_t BitmapBytes(int capacity) { return (static_cast<std::size_t>(capacity) + 7) / 8; }

    void SetFree(int slot, bool isFree)
    {
        unsigned char bit = static_cast<unsigned char>(1u << (slot % 8));
        if (isFree)
            free_[slot / 8] |= bit;
        else
            free_[slot / 8] &= static_cast<unsigned char>(~bit);
    }

    int SlotOfElement(int n) const
    {
        if (n < 0 || n >= used_) return -1;
        for (int slot = 0; slot < end_; ++slot)
            if (!IsFree(slot) && n-- == 0) return slot;
        return -1;
    }

    // Freed slots at the end are no longer "below the highest used slot".
    void TrimEnd()
    {
        while (end_ > 0 && IsFree(end_ - 1)) {
            --end_;
            --freed_;
        }
    }

    std::unique_ptr<T[]> records_;
    std::unique_ptr<unsigned char[]> free_;
    int capacity_ = 0;
    int used_ = 0;
    int freed_ = 0;
    int end_ = 0; // one past the highest slot in use
};
