// A clock that only moves when told; tests use it to cross a Monday or step past the skew.
#pragma once

#include "server/common/Clock.hpp"

#include <atomic>

namespace server {

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start) : seconds_(start) {}
    std::int64_t now() const override { return seconds_.load(); }
    void set(std::int64_t seconds) { seconds_.store(seconds); }
    void advance(std::int64_t seconds) { seconds_.fetch_add(seconds); }

private:
    std::atomic<std::int64_t> seconds_;
};

} // namespace server
