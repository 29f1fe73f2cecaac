// The bookkeeping behind admit(): one lock, taken once when a connection opens, once when
// it falls idle, once when a request starts and once when it closes.
#include "server/http/ConnectionTable.hpp"

#include "server/common/AddressKey.hpp"


namespace server {

ConnectionTable::ConnectionTable(ConnectionLimits limits)
    : limits_(std::move(limits)), evictFrom_(limits_.total - limits_.total / 16) {}

std::uint64_t ConnectionTable::admit(const std::string& address, Admission& admission) {
    const std::string key = AddressKey::of(address);
    const bool limited = limits_.perAddress > 0 && !limits_.unlimited.contains(AddressKey::canonical(address));
    Closer makeRoom;
    std::uint64_t slot = 0;
    {
        const std::lock_guard lock(mutex_);
        slot = ++nextSlot_;
        Entry entry;
        if (limited && perKey_[key] >= limits_.perAddress) {
            admission = Admission::AddressFull;
        } else {
            std::size_t live = admitted_ - evicting_;
            if (live >= evictFrom_ && !idleOrder_.empty()) {
                Entry& oldest = entries_.at(idleOrder_.begin()->second);
                idleOrder_.erase(idleOrder_.begin());
                oldest.idle = false;
                oldest.evicted = true;
                ++evicting_;
                --live;
                makeRoom = std::move(oldest.closer);
            }
            admission = live >= limits_.total ? Admission::ServerFull : Admission::Admitted;
        }
        if (admission == Admission::Admitted) {
            entry.key = key;
            entry.admitted = true;
            // Idle from now on: its loop may start it late, and until then it can make room too.
            entry.idle = true;
            entry.since = slot;
            idleOrder_.emplace(slot, slot);
            ++perKey_[key];
            ++admitted_;
        } else if (refusing_ >= limits_.refusing) {
            admission = Admission::Dropped;
        } else {
            ++refusing_;
        }
        if (perKey_.contains(key) && perKey_[key] == 0) {
            perKey_.erase(key);
        }
        if (admission != Admission::Dropped) {
            entries_.emplace(slot, std::move(entry));
        }
    }
    if (makeRoom) {
        makeRoom();
    }
    return slot;
}

void ConnectionTable::release(std::uint64_t slot) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(slot);
    if (found == entries_.end()) {
        return;
    }
    Entry& entry = found->second;
    if (entry.idle) {
        idleOrder_.erase(entry.since);
    }
    if (!entry.admitted) {
        --refusing_;
    } else {
        if (entry.evicted) {
            --evicting_;
        }
        --admitted_;
        if (--perKey_[entry.key] == 0) {
            perKey_.erase(entry.key);
        }
    }
    entries_.erase(found);
}

bool ConnectionTable::idle(std::uint64_t slot, const Closer& closer) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(slot);
    if (found == entries_.end() || !found->second.admitted) {
        return true;
    }
    Entry& entry = found->second;
    if (entry.evicted) {
        return false; // chosen to make room before its loop started it
    }
    if (!entry.closer) {
        entry.closer = closer;
    }
    if (!entry.idle) {
        entry.idle = true;
        entry.since = ++nextSlot_;
        idleOrder_.emplace(entry.since, slot);
    }
    return true;
}

void ConnectionTable::spare(std::uint64_t slot) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(slot);
    if (found == entries_.end() || !found->second.evicted) {
        return;
    }
    found->second.evicted = false;
    --evicting_;
}

void ConnectionTable::busy(std::uint64_t slot) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(slot);
    if (found == entries_.end() || !found->second.idle) {
        return;
    }
    found->second.idle = false;
    idleOrder_.erase(found->second.since);
}

std::size_t ConnectionTable::open() const {
    const std::lock_guard lock(mutex_);
    return admitted_ + refusing_;
}

} // namespace server
