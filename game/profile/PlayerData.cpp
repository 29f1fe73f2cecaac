// nlohmann's ordered_json keeps the members in the order they are put, and dump() without an
// indent writes no white space, which is the compact form the record's text must have.
#include "game/profile/PlayerData.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace game {
namespace {

// A missing member counts as success and leaves field as it was, so a shorter record still loads
// with the defaults of PlayerData. A fractional number is refused even when whole: 5.0 parses as a
// float, not as an integer.
bool readCount(const nlohmann::json& object, const char* name, std::int32_t& field) {
    const auto member = object.find(name);
    if (member == object.end()) return true;
    if (!member->is_number_integer()) return false;
    // The parser holds non-negative integers as unsigned, so they are compared as unsigned. Read
    // as signed first, 18446744073709551615 would turn into -1 and pass the range check.
    if (member->is_number_unsigned()) {
        if (member->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
    } else {
        const auto value = member->get<std::int64_t>();
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    field = static_cast<std::int32_t>(member->get<std::int64_t>());
    return true;
}

// Appends item by item, so a non-string in the middle leaves the earlier names in field; fromText
// then drops the whole record.
bool readNames(const nlohmann::json& object, const char* name, std::vector<std::string>& field) {
    const auto member = object.find(name);
    if (member == object.end()) return true;
    if (!member->is_array()) return false;
    for (const auto& item : *member) {
        if (!item.is_string()) return false;
        field.push_back(item.get<std::string>());
    }
    return true;
}

}  // namespace

std::string PlayerData::toText() const {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["coins"] = coins;
    record["specialCurrency"] = specialCurrency;
    // The empty array is put first so that a player who owns nothing writes [] rather than leaving
    // the member out.
    record["purchasedBoards"] = nlohmann::ordered_json::array();
    for (const std::string& board : purchasedBoards) record["purchasedBoards"].push_back(board);
    record["purchasedCharacters"] = nlohmann::ordered_json::array();
    for (const std::string& character : purchasedCharacters) record["purchasedCharacters"].push_back(character);
    // With replace, a name holding invalid UTF-8 is written with replacement characters; the
    // default handler would throw.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<PlayerData> PlayerData::fromText(const std::string& text) {
    // The false argument turns syntax errors, empty text included, into a discarded value instead
    // of an exception.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    PlayerData record;
    if (!readCount(parsed, "coins", record.coins) || !readCount(parsed, "specialCurrency", record.specialCurrency) ||
        !readNames(parsed, "purchasedBoards", record.purchasedBoards) ||
        !readNames(parsed, "purchasedCharacters", record.purchasedCharacters))
        return std::nullopt;
    return record;
}

}  // namespace game
