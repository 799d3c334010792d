#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bf::phys {

/// A set of non-zero 64-bit keys: open addressing with linear probing and backward-shift
/// removal, so there are no tombstones and lookups stay short under steady churn.
class PairSet {
  public:
    /// Adds the key; returns false when it was already there.
    bool insert(std::uint64_t key) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = slotOf(key);
        while (slots_[i] != 0) {
            if (slots_[i] == key) return false;
            i = (i + 1) & mask_;
        }
        slots_[i] = key;
        ++count_;
        return true;
    }

    /// Whether the key is in the set.
    bool contains(std::uint64_t key) const {
        if (count_ == 0) return false;
        for (std::size_t i = slotOf(key); slots_[i] != 0; i = (i + 1) & mask_)
            if (slots_[i] == key) return true;
        return false;
    }

    /// Removes the key if present.
    void erase(std::uint64_t key) {
        if (count_ == 0) return;
        std::size_t i = slotOf(key);
        while (slots_[i] != key) {
            if (slots_[i] == 0) return;
            i = (i + 1) & mask_;
        }
        // Shift later members of the probe run back so no gap breaks a chain.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & mask_; slots_[j] != 0; j = (j + 1) & mask_) {
            std::size_t home = slotOf(slots_[j]);
            bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = 0;
        --count_;
    }

    /// Makes room for `count` keys in all without growing on the way.
    void reserve(std::size_t count) {
        std::size_t capacity = slots_.empty() ? 64 : slots_.size();
        while (count * 4 > capacity * 3)
            capacity *= 2;
        if (capacity > slots_.size()) grow(capacity);
    }

    /// Empties the set, keeping its capacity.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        count_ = 0;
    }
    /// Number of keys in the set.
    std::size_t size() const { return count_; }

  private:
    std::size_t slotOf(std::uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key) & mask_;
    }

    void grow() { grow(slots_.empty() ? 64 : slots_.size() * 2); }
    void grow(std::size_t capacity) {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        count_ = 0;
        for (std::uint64_t k : old)
            if (k != 0) insert(k);
    }

    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

} // namespace bf::phys
