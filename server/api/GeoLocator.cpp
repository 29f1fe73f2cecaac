// Lookups through libGeoIP, opened once into memory.
#include "server/api/GeoLocator.hpp"

#include <GeoIP.h>
#include <GeoIPCity.h>

#include <arpa/inet.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>

namespace server {

namespace {

// Turns a textual address into a location using up to three GeoIP databases, each of them
// optional. The constructor opens them, and locate() then works out the address family, takes the
// lock shared by the lookups, and combines the country id with the city and region found for IPv4.
// A database that did not open stays a null handle that the lookups skip, so the answer has fewer
// fields instead of failing.
struct GeoIPDeleter {
    void operator()(GeoIP* db) const { GeoIP_delete(db); }
};
using Handle = std::unique_ptr<GeoIP, GeoIPDeleter>;

struct RecordDeleter {
    void operator()(GeoIPRecord* record) const { GeoIPRecord_delete(record); }
};

Handle openDatabase(const std::string& path) {
    if (path.empty() || !std::filesystem::exists(path)) {
        return nullptr;
    }
    // GeoIP prints its own complaints about unreadable files; the server goes on without it.
    return Handle(GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE));
}

// libGeoIP returns null for a field it has no value for, and building a std::string from null is
// undefined, so null becomes empty here.
std::string text(const char* value) { return value ? value : ""; }

std::uint64_t nextLocatorId() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// The databases never change after they are opened, so a place once found stays right.
struct Remembered {
    std::uint64_t locator = 0;
    std::string address;
    Location location;
};
constexpr std::size_t rememberedPerThread = 64;

} // namespace

struct GeoLocator::Databases {
    Handle v4;
    Handle v6;
    Handle city;
};

GeoLocator::GeoLocator(const std::string& countryV4, const std::string& countryV6, const std::string& city)
    : id_(nextLocatorId()), dbs_(std::make_unique<Databases>()) {
    dbs_->v4 = openDatabase(countryV4);
    dbs_->v6 = openDatabase(countryV6);
    dbs_->city = openDatabase(city);
}

// Defaulted here because Databases is an incomplete type in the header, and unique_ptr needs the
// full type to delete it.
GeoLocator::~GeoLocator() = default;

bool GeoLocator::hasCountries() const { return dbs_->v4 || dbs_->v6; }

Location GeoLocator::locate(const std::string& address) const {
    thread_local std::array<Remembered, rememberedPerThread> remembered;
    Remembered& slot = remembered[std::hash<std::string>{}(address) % rememberedPerThread];
    if (slot.locator != id_ || slot.address != address) {
        slot.location = lookUp(address);
        slot.address = address;
        slot.locator = id_;
    }
    return slot.location;
}

Location GeoLocator::lookUp(const std::string& address) const {
    Location location;
    in_addr v4{};
    in6_addr v6{};
    const bool isV4 = inet_pton(AF_INET, address.c_str(), &v4) == 1;
    const bool isV6 = !isV4 && inet_pton(AF_INET6, address.c_str(), &v6) == 1;
    if (!isV4 && !isV6) {
        return location;
    }
    const std::lock_guard lock(mutex_);
    int id = 0;
    if (isV4 && dbs_->v4) {
        id = GeoIP_id_by_addr(dbs_->v4.get(), address.c_str());
    } else if (isV6 && dbs_->v6) {
        id = GeoIP_id_by_addr_v6(dbs_->v6.get(), address.c_str());
    }
    std::string region;
    if (isV4 && dbs_->city) {
        const std::unique_ptr<GeoIPRecord, RecordDeleter> record(GeoIP_record_by_addr(dbs_->city.get(), address.c_str()));
        if (record) {
            location.city = text(record->city);
            region = text(record->region);
        }
    }
    if (id > 0) {
        location.country = text(GeoIP_code_by_id(id));
        location.continent = text(GeoIP_continent_by_id(id));
        // The database's placeholders for anonymous proxies and unknown regions are no country.
        if (location.country == "--" || location.country == "A1" || location.country == "A2" || location.country == "O1") {
            location = {};
        } else {
            location.timezone = text(GeoIP_time_zone_by_country_and_region(location.country.c_str(),
                                                                           region.empty() ? nullptr : region.c_str()));
        }
    }
    return location;
}

} // namespace server
