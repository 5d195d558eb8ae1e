// A minimal perfect hash over a fixed set of keys (hash and displace): the key's hash picks a
// bucket, the bucket's seed moves the hash to a slot, and each slot names exactly one entry. A
// lookup costs one hash of the key; the caller then compares the one candidate's key.
//
// Header only and free of non-inline code: the embedder builds the index at build time with it,
// the generated file holds the result as constant arrays, and tests build indexes at run time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quivo {

namespace perfect_hash_detail {

// Final mix of a 64-bit value (splitmix64), so that close inputs land far apart.
constexpr std::uint64_t mix(std::uint64_t value) noexcept {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return value;
}

// Eight little-endian bytes from `at`; written out byte by byte so that it stays constexpr
// (compilers turn it into one load).
constexpr std::uint64_t read_word(std::string_view key, std::size_t at,
                                  std::size_t count) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(key[at + i])} << (8 * i);
    }
    return word;
}

// Eight bytes per step: multiply and fold, then the final mix.
constexpr std::uint64_t hash_key(std::string_view key, std::uint64_t salt) noexcept {
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = mix(salt) ^ (key.size() * kMultiplier);
    std::size_t at = 0;
    for (; key.size() - at >= 8; at += 8) {
        hash = (hash ^ read_word(key, at, 8)) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (at < key.size()) {
        hash = (hash ^ read_word(key, at, key.size() - at)) * kMultiplier;
        hash ^= hash >> 29;
    }
    return mix(hash);
}

// Maps 32 bits of the hash onto [0, count) by multiplication instead of a slow division.
constexpr std::size_t scale(std::uint64_t bits32, std::size_t count) noexcept {
    return static_cast<std::size_t>((bits32 * count) >> 32);
}

constexpr std::size_t bucket_of(std::uint64_t hash, std::size_t bucket_count) noexcept {
    return scale(hash & 0xffffffffULL, bucket_count);
}

constexpr std::size_t slot_of(std::uint64_t hash, std::uint32_t seed,
                              std::size_t slot_count) noexcept {
    return scale(mix(hash + (seed + 1ULL) * 0x9e3779b97f4a7c15ULL) >> 32, slot_count);
}

}  // namespace perfect_hash_detail

// The index as read-only arrays: one seed per bucket, one entry number per slot.
struct PerfectHashIndexView {
    std::uint64_t salt = 0;
    std::span<const std::uint32_t> seeds;
    std::span<const std::uint32_t> slots;

    // The only entry that can hold `key`, or nothing for an empty index. The caller compares.
    constexpr std::optional<std::size_t> candidate(std::string_view key) const noexcept {
        if (slots.empty() || seeds.empty()) {
            return std::nullopt;
        }
        const std::uint64_t hash = perfect_hash_detail::hash_key(key, salt);
        const std::uint32_t seed = seeds[perfect_hash_detail::bucket_of(hash, seeds.size())];
        return slots[perfect_hash_detail::slot_of(hash, seed, slots.size())];
    }
};

// An index that owns its arrays.
struct PerfectHashIndex {
    std::uint64_t salt = 0;
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint32_t> slots;

    PerfectHashIndexView view() const noexcept { return {salt, seeds, slots}; }
};

// Builds the index for `keys`; entry number i stands for keys[i]. Nothing when two keys are equal
// (no index can tell them apart).
inline std::optional<PerfectHashIndex> build_perfect_hash_index(
    std::span<const std::string_view> keys) {
    namespace detail = perfect_hash_detail;
    const std::size_t count = keys.size();
    if (count == 0) {
        return PerfectHashIndex{};
    }
    if (count > 0xffffffffULL) {
        return std::nullopt;
    }
    {
        std::vector<std::string_view> sorted(keys.begin(), keys.end());
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            return std::nullopt;
        }
    }

    // About three keys per bucket keeps the seed array small and the search short.
    const std::size_t bucket_count = (count + 2) / 3;
    constexpr std::uint32_t kSeedTriesPerBucket = 1U << 22;

    for (std::uint64_t salt = 0; salt < 64; ++salt) {
        std::vector<std::uint64_t> hashes(count);
        std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = detail::hash_key(keys[i], salt);
            buckets[detail::bucket_of(hashes[i], bucket_count)].push_back(
                static_cast<std::uint32_t>(i));
        }
        // Largest buckets first, while most slots are still free.
        std::vector<std::size_t> order(bucket_count);
        for (std::size_t b = 0; b < bucket_count; ++b) {
            order[b] = b;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return buckets[a].size() > buckets[b].size();
        });

        PerfectHashIndex index;
        index.salt = salt;
        index.seeds.assign(bucket_count, 0);
        constexpr std::uint32_t kFree = 0xffffffffU;
        index.slots.assign(count, kFree);
        std::vector<std::size_t> taken;
        bool placed_all = true;
        for (std::size_t b : order) {
            const auto& members = buckets[b];
            if (members.empty()) {
                break;
            }
            bool placed = false;
            for (std::uint32_t seed = 0; seed < kSeedTriesPerBucket && !placed; ++seed) {
                taken.clear();
                placed = true;
                for (std::uint32_t member : members) {
                    const std::size_t slot = detail::slot_of(hashes[member], seed, count);
                    if (index.slots[slot] != kFree ||
                        std::find(taken.begin(), taken.end(), slot) != taken.end()) {
                        placed = false;
                        break;
                    }
                    taken.push_back(slot);
                }
                if (placed) {
                    for (std::size_t m = 0; m < members.size(); ++m) {
                        index.slots[taken[m]] = members[m];
                    }
                    index.seeds[b] = seed;
                }
            }
            if (!placed) {
                placed_all = false;  // two keys with one hash: try another salt
                break;
            }
        }
        if (placed_all) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace quivo
