// A small map whose entries are trusted for a time-to-live; GameStore keeps players by token
// hash and ranks in it, so that a busy reader is served from memory. Keys are hashed over a few
// shards, each with its own lock that look-ups share, so event loops reading at once never wait
// on each other and a store blocks only the readers of its own shard. It holds at most
// `capacity` entries and a full shard starts over, which bounds it without bookkeeping.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <unordered_map>

namespace server {

// Hashes a key of texts and numbers, or a tuple of them, as the caches key their entries.
struct CacheKeyHash {
    template <class T>
    std::size_t operator()(const T& value) const {
        return std::hash<T>{}(value);
    }
    template <class... T>
    std::size_t operator()(const std::tuple<T...>& key) const {
        std::size_t seed = 0;
        std::apply([&](const auto&... part) { ((seed = mix(seed, (*this)(part))), ...); }, key);
        return seed;
    }

private:
    static std::size_t mix(std::size_t seed, std::size_t part) {
        return seed ^ (part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    }
};

template <class Key, class Value>
class TtlCache {
public:
    // A time-to-live of zero turns the cache off.
    TtlCache(std::chrono::milliseconds timeToLive, std::size_t capacity)
        : ttl_(timeToLive), perShard_(capacity / shardCount > 0 ? capacity / shardCount : 1) {}

    std::optional<Value> find(const Key& key) {
        if (ttl_.count() <= 0) {
            return std::nullopt;
        }
        Shard& shard = shardOf(key);
        const std::shared_lock lock(shard.mutex);
        const auto found = shard.entries.find(key);
        if (found == shard.entries.end() || std::chrono::steady_clock::now() - found->second.loaded > ttl_) {
            return std::nullopt;
        }
        return found->second.value;
    }

    void store(const Key& key, Value value) {
        if (ttl_.count() <= 0) {
            return;
        }
        Shard& shard = shardOf(key);
        const std::lock_guard lock(shard.mutex);
        if (shard.entries.size() >= perShard_) {
            shard.entries.clear();
        }
        shard.entries.insert_or_assign(key, Slot{std::move(value), std::chrono::steady_clock::now()});
    }

    void eraseIf(const std::function<bool(const Key&, const Value&)>& stale) {
        for (Shard& shard : shards_) {
            const std::lock_guard lock(shard.mutex);
            std::erase_if(shard.entries, [&](const auto& entry) { return stale(entry.first, entry.second.value); });
        }
    }

    void clear() {
        for (Shard& shard : shards_) {
            const std::lock_guard lock(shard.mutex);
            shard.entries.clear();
        }
    }

private:
    struct Slot {
        Value value;
        std::chrono::steady_clock::time_point loaded;
    };
    // A line of its own each, so that loops taking different shards do not share a cache line.
    struct alignas(64) Shard {
        std::shared_mutex mutex;
        std::unordered_map<Key, Slot, CacheKeyHash> entries;
    };
    static constexpr std::size_t shardCount = 16; // the top 4 bits of a hash

    // The high bits of the spread hash pick the shard, so the buckets inside it still use the low ones.
    Shard& shardOf(const Key& key) { return shards_[(CacheKeyHash{}(key) * 0x9e3779b97f4a7c15ULL) >> 60]; }

    const std::chrono::milliseconds ttl_;
    const std::size_t perShard_;
    std::array<Shard, shardCount> shards_;
};

} // namespace server
