// Token buckets per client address: each address may spend `burst` requests at once and earns
// `perSecond` back. GameApi keeps one for all requests and one for new accounts.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    // perSecond 0 turns the limiter off.
    RateLimiter(double perSecond, double burst);
    bool allow(const std::string& address);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point updated;
    };
    void forgetIdle(std::chrono::steady_clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace server
