// Country, continent, city and time zone of a client address, from the GeoIP databases that
// Debian ships (legacy format: countries for IPv4 and IPv6; a city database only when one is
// configured). Addresses it cannot place get an empty location. Used by GameApi. Each thread
// keeps the places of its latest addresses, so a client's next requests take no shared lock.
#pragma once

#include "server/storage/GameStore.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace server {

class GeoLocator {
public:
    GeoLocator(const std::string& countryV4, const std::string& countryV6, const std::string& city);
    ~GeoLocator();
    GeoLocator(const GeoLocator&) = delete;
    GeoLocator& operator=(const GeoLocator&) = delete;

    Location locate(const std::string& address) const;
    bool hasCountries() const;

private:
    Location lookUp(const std::string& address) const;

    struct Databases;
    const std::uint64_t id_; // tells one locator's remembered places from another's on a thread
    std::unique_ptr<Databases> dbs_;
    // libGeoIP does not promise that lookups on one handle may run in parallel.
    mutable std::mutex mutex_;
};

} // namespace server
