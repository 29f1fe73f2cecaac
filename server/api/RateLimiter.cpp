// The bucket arithmetic, and the bounded, least-recently-seen table behind it.
#include "server/api/RateLimiter.hpp"

#include <algorithm>

namespace server {

namespace {
constexpr int forgetPerRequest = 2;
}

RateLimiter::RateLimiter(const Clock& clock, double perSecond, double burst, std::size_t capacity)
    : clock_(clock), perSecond_(perSecond), burst_(std::max(burst, 1.0)), capacity_(std::max<std::size_t>(capacity, 1)) {
    buckets_.reserve(capacity_ + 1);
}

bool RateLimiter::allow(const std::string& address) {
    if (perSecond_ <= 0) {
        return true;
    }
    const std::chrono::milliseconds now = clock_.steady();
    const std::lock_guard lock(mutex_);
    // A bucket that has refilled completely behaves exactly like a missing one.
    const double refill = burst_ / perSecond_;
    for (int i = 0; i < forgetPerRequest && !order_.empty(); ++i) {
        const Bucket& oldest = order_.front();
        if (std::chrono::duration<double>(now - oldest.updated).count() < refill && buckets_.size() < capacity_) {
            break;
        }
        buckets_.erase(oldest.address);
        order_.pop_front();
    }
    const auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        order_.push_back({address, burst_, now});
        buckets_.emplace(address, std::prev(order_.end()));
    } else {
        Bucket& bucket = *found->second;
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.updated = now;
        order_.splice(order_.end(), order_, found->second);
    }
    Bucket& bucket = order_.back();
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

std::size_t RateLimiter::tracked() {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

} // namespace server
