// Recently read top-N lists, so that a busy board is read from the database at most once per
// time-to-live instead of once per request. GameStore fills it and drops entries that a
// change in this process could have made wrong; changes made by other servers sharing the
// database (or committed while a list was being read) show once the entry has aged out.
#pragma once

#include "server/storage/TtlCache.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace server {

struct ReadyBoard;

class BoardCache {
public:
    // A time-to-live of zero turns the cache off.
    explicit BoardCache(std::chrono::milliseconds timeToLive) : ttl_(timeToLive) {}

    using Key = std::tuple<std::string, std::int64_t, std::string, int>; // mode, period, country, limit

    // Shared and immutable, so that a hit copies no rows while holding the lock.
    using List = std::shared_ptr<const ReadyBoard>;

    List find(const Key& key);
    void store(const Key& key, List board);
    // A best score of `score` in `mode` may now belong on boards whose last entry is not above it.
    void scoreRaised(const std::string& mode, std::int64_t score);
    // Names or countries changed: any list may show stale rows.
    void clear();

private:
    struct Slot {
        List entries;
        std::chrono::steady_clock::time_point loaded;
    };

    const std::chrono::milliseconds ttl_;
    std::shared_mutex mutex_; // shared by look-ups
    std::unordered_map<Key, Slot, CacheKeyHash> slots_;
};

} // namespace server
