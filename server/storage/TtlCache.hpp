// A small map whose entries are trusted for a time-to-live; GameStore keeps players by token
// hash and ranks in it, so that a busy reader is served from memory. Look-ups share the lock,
// so event loops reading at once never wait on each other. It holds at most `capacity`
// entries and starts over when full, which bounds it without bookkeeping.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <optional>

namespace server {

template <class Key, class Value>
class TtlCache {
public:
    // A time-to-live of zero turns the cache off.
    TtlCache(std::chrono::milliseconds timeToLive, std::size_t capacity) : ttl_(timeToLive), capacity_(capacity) {}

    std::optional<Value> find(const Key& key) {
        if (ttl_.count() <= 0) {
            return std::nullopt;
        }
        const std::shared_lock lock(mutex_);
        const auto found = entries_.find(key);
        if (found == entries_.end() || std::chrono::steady_clock::now() - found->second.loaded > ttl_) {
            return std::nullopt;
        }
        return found->second.value;
    }

    void store(const Key& key, Value value) {
        if (ttl_.count() <= 0) {
            return;
        }
        const std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_) {
            entries_.clear();
        }
        entries_.insert_or_assign(key, Slot{std::move(value), std::chrono::steady_clock::now()});
    }

    void eraseIf(const std::function<bool(const Key&, const Value&)>& stale) {
        const std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const auto& entry) { return stale(entry.first, entry.second.value); });
    }

    void clear() {
        const std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    struct Slot {
        Value value;
        std::chrono::steady_clock::time_point loaded;
    };

    const std::chrono::milliseconds ttl_;
    const std::size_t capacity_;
    std::shared_mutex mutex_;
    std::map<Key, Slot> entries_;
};

} // namespace server
