// Address parsing through inet_pton and inet_ntop, so every spelling of one address meets.
#include "server/common/AddressKey.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace server {

namespace {

bool mappedV4(const in6_addr& address) {
    static constexpr std::array<unsigned char, 12> prefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::equal(prefix.begin(), prefix.end(), address.s6_addr);
}

std::string v4Text(const unsigned char* bytes) {
    in_addr v4{};
    std::memcpy(&v4.s_addr, bytes, 4);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &v4, text, sizeof text);
    return text;
}

std::string v6Text(const in6_addr& address) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &address, text, sizeof text);
    return text;
}

// The address without an IPv6 zone ("fe80::1%eth0"), which inet_pton does not take.
std::string withoutZone(const std::string& address) { return address.substr(0, address.find('%')); }

} // namespace

std::string AddressKey::canonical(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return v4Text(reinterpret_cast<const unsigned char*>(&v4.s_addr));
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, withoutZone(address).c_str(), &v6) != 1) {
        return address;
    }
    return mappedV4(v6) ? v4Text(v6.s6_addr + 12) : v6Text(v6);
}

std::string AddressKey::of(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, withoutZone(address).c_str(), &v6) != 1 ||
        mappedV4(v6)) {
        return canonical(address);
    }
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    return v6Text(v6) + "/64";
}

} // namespace server
