// Look-up, expiry and invalidation of cached board lists.
#include "server/storage/BoardCache.hpp"

#include "server/storage/GameStore.hpp"

#include <mutex>

namespace server {

// find() serves a list until it outlives the time-to-live, and store() replaces it with a new load
// time. Score raises and clear() only drop lists, so the next reader has to load them again.
BoardCache::List BoardCache::find(const Key& key) {
    if (ttl_.count() <= 0) {
        return nullptr;
    }
    const std::shared_lock lock(mutex_);
    const auto slot = slots_.find(key);
    // An expired slot stays, as the shared lock forbids erasing.
    if (slot == slots_.end() || std::chrono::steady_clock::now() - slot->second.loaded > ttl_) {
        return nullptr;
    }
    return slot->second.entries;
}

void BoardCache::store(const Key& key, List list) {
    if (ttl_.count() <= 0) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // Entries of past weeks and of boards nobody reads any more would pile up otherwise.
    if (slots_.size() > 1000) {
        slots_.clear();
    }
    slots_[key] = {std::move(list), std::chrono::steady_clock::now()};
}

void BoardCache::scoreRaised(const std::string& mode, std::int64_t score) {
    const std::lock_guard lock(mutex_);
    // A list below its limit has room for any score. A full one with last score 70 is dropped by a
    // 70, since ties are ordered by other columns, but kept by a 69.
    std::erase_if(slots_, [&](const auto& slot) {
        const auto& [slotMode, period, country, limit] = slot.first;
        const auto& entries = slot.second.entries->entries;
        return slotMode == mode &&
               (static_cast<int>(entries.size()) < limit || entries.empty() || score >= entries.back().score);
    });
}

void BoardCache::clear() {
    const std::lock_guard lock(mutex_);
    slots_.clear();
}

} // namespace server
