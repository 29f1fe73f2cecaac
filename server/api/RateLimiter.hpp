// Token buckets per client address: each address may spend `burst` requests at once and earns
// `perSecond` back, on the server's clock (the steady reading). GameApi keeps one for all
// requests and one for new accounts. The table holds at most `capacity` addresses, least
// recently seen first; every request forgets at most
// two of the oldest that have refilled (or, when full, the oldest), so no request pays for a
// sweep of the whole table and a flood of fresh addresses cannot grow it.
#pragma once

#include "server/common/Clock.hpp"

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    // perSecond 0 turns the limiter off. Time is the clock's steady reading.
    RateLimiter(const Clock& clock, double perSecond, double burst, std::size_t capacity = 100000);
    bool allow(const std::string& address);
    std::size_t tracked();

private:
    struct Bucket {
        std::string address;
        double tokens;
        std::chrono::milliseconds updated;
    };
    using Order = std::list<Bucket>;

    const Clock& clock_;
    const double perSecond_;
    const double burst_;
    const std::size_t capacity_;
    std::mutex mutex_;
    Order order_; // least recently seen first
    std::unordered_map<std::string, Order::iterator> buckets_;
};

} // namespace server
