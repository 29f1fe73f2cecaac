// The endpoints' list and the table of value limits; a name not in the table gets the default.
#include "protocol/ApiDescription.hpp"

#include <algorithm>
#include <utility>

namespace protocol {

namespace {

constexpr std::size_t defaultLongest = 256;

constexpr std::pair<std::string_view, std::size_t> longest[] = {
    {field::time, 20},
    {field::hash, 32},
    {field::mode, 32},
    {field::value, 10},
    {field::type, 6},
    {field::location, 7},
    {field::limit, 3},
    {field::platform, 16},
    {field::platformId, 128},
    {field::name, ApiDescription::longestName},
    {field::replace, 16},
    {field::onesignalId, 128},
    {field::progress, 8000},
    {field::key, 64},
    {field::keys, 1024},
    {field::token, 64},
    {field::identityProof, 4096},
    // A run record, base64: 42 KB of record, 27 minutes of constant touch input; with the
    // form's escapes it still fits the 64 KiB body.
    {field::ticket, 192},
    {field::record, 56000},
};

constexpr Endpoint all[] = {
    ApiDescription::anonymous,      ApiDescription::retrieveAccount,
    ApiDescription::associateAccount, ApiDescription::setName,
    ApiDescription::submitScore,    ApiDescription::topByMode,
    ApiDescription::setPushId,      ApiDescription::profile,
    ApiDescription::getProgress,    ApiDescription::saveProgress,
    ApiDescription::config,         ApiDescription::configByKey,
    ApiDescription::configByKeys,   ApiDescription::runTicket,
    ApiDescription::runRecord,      ApiDescription::winBox,
    ApiDescription::checkBoxes,     ApiDescription::openBox,
    ApiDescription::upgradeBox,     ApiDescription::boxDetails,
    ApiDescription::checkRows,      ApiDescription::inventory,
    ApiDescription::buyCardReward,  ApiDescription::unlockedFamilyRewards,
    ApiDescription::userCurrencies, ApiDescription::objectives,
    ApiDescription::saveObjectiveStars, ApiDescription::trophies,
    ApiDescription::multiplayerScore, ApiDescription::facebookLogin,
};

}  // namespace

std::span<const Endpoint> ApiDescription::endpoints() { return all; }

std::size_t ApiDescription::longestValue(std::string_view name) {
    const auto found = std::find_if(std::begin(longest), std::end(longest),
                                    [name](const auto& entry) { return entry.first == name; });
    return found == std::end(longest) ? defaultLongest : found->second;
}

}  // namespace protocol
