// What a client address counts as for the server's per-client limits: an IPv4 address as it
// is, an IPv6 address by its /64 (one subscriber's prefix, which hands out endless addresses).
// The connection table and the API's rate limits both key their counts by it.
#pragma once

#include <string>

namespace server {

class AddressKey {
public:
    // "203.0.113.7" for IPv4 and IPv4-mapped IPv6, "2001:db8:1:2::/64" for IPv6; text that
    // is no address stays as it is.
    static std::string of(const std::string& address);
    // The one spelling of an address ("::ffff:127.0.0.1" is "127.0.0.1"), for exact comparisons.
    static std::string canonical(const std::string& address);
};

} // namespace server
