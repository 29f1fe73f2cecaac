// The bucket arithmetic, and a sweep that keeps the table from growing without bound.
#include "server/api/RateLimiter.hpp"

#include <algorithm>

namespace server {

namespace {
constexpr std::size_t sweepAbove = 100000;
}

RateLimiter::RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& address) {
    if (perSecond_ <= 0) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    if (buckets_.size() > sweepAbove) {
        forgetIdle(now);
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.updated = now;
    }
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

void RateLimiter::forgetIdle(std::chrono::steady_clock::time_point now) {
    // A bucket that has refilled completely behaves exactly like a missing one.
    const double refill = burst_ / perSecond_;
    std::erase_if(buckets_, [&](const auto& entry) {
        return std::chrono::duration<double>(now - entry.second.updated).count() >= refill;
    });
}

} // namespace server
