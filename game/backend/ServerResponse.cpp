// Member-by-member readers of the reply records. nlohmann's get_to does the type checks; a
// null member counts as a missing one, since the server writes null for values it lacks.
#include "game/backend/ServerResponse.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace game {
namespace {

using nlohmann::json;

// Handles the plain types, here texts, booleans and doubles; 32-bit integers, optionals and
// vectors go to the overloads below, which overload resolution prefers. get_to doesn't turn
// numbers into texts, so a score of 12 where a std::string is expected throws type_error, while a
// double takes 5 as well as 5.5.
template <class Field>
void readField(const json& object, const char* name, Field& field) {
    // find gives end() for anything but an object, so an array or a number would pass for a record
    // with no members; the record readers call requireObject first to rule that out.
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return;
    member->get_to(field);
}

// 32-bit fields refuse numbers they cannot hold instead of wrapping them.
void readField(const json& object, const char* name, std::int32_t& field) {
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return;
    // True for signed and unsigned integers alike. A fraction, even 3.0, is stored as a float and
    // refused here, as is an integer too long for 64 bits, which the parser also keeps as a float.
    if (!member->is_number_integer())
        throw json::type_error::create(302, std::string(name) + " is not a whole number", &*member);
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // needs its own comparison. Reading an unsigned 18446744073709551615 as int64 first would turn
    // it into -1 and let it pass. With the split, 2147483647 fits, 2147483648 doesn't, and
    // -2147483648 is the lowest value accepted.
    const bool fits = member->is_number_unsigned()
                          ? member->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                          : member->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                member->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) throw json::out_of_range::create(406, std::string(name) + " does not fit 32 bits", &*member);
    // Exact for either storage kind, because the value is already known to lie within 32 bits.
    const auto value = member->get<std::int64_t>();
    field = static_cast<std::int32_t>(value);
}

// Keeps "absent" apart from "present but empty": a missing or null member leaves the optional
// without a value, while {} gives it a record of defaults.
template <class Nested>
void readField(const json& object, const char* name, std::optional<Nested>& field) {
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return;
    Nested nested;
    // Unqualified, so argument-dependent lookup finds the reader for Nested in namespace game when
    // the template is instantiated. If it throws, field hasn't been touched yet.
    from_json(*member, nested);
    field = std::move(nested);
}

// Arrays of records and of texts; nlohmann checks that the member is an array.
template <class Element>
void readField(const json& object, const char* name, std::vector<Element>& field) {
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) return;
    // Needed because a range-for over a json value also accepts an object, walking its member
    // values, and a scalar, visiting it once; either would be read as if it were a list.
    if (!member->is_array()) throw json::type_error::create(302, std::string(name) + " is not an array", &*member);
    field.clear();
    field.reserve(member->size());
    for (const json& item : *member) {
        // Every element starts from its own defaults, so a member missing in one can't carry over
        // from the element before.
        Element element{};
        // A null element isn't skipped the way a null member is: requireObject refuses it, so
        // [null] makes the whole reply unreadable, as does a single malformed element.
        from_json(item, element);
        field.push_back(std::move(element));
    }
}

// Guards the record readers against a value of another kind. A 7 in place of a record gives "a
// number where a record belongs" within the exception text.
void requireObject(const json& value) {
    if (!value.is_object()) throw json::type_error::create(302, std::string("a ") + value.type_name() + " where a record belongs", &value);
}

}  // namespace

// The pattern the nested readers follow: check for an object, then read member by member. The name
// passed to readField is the lookup key, and members it doesn't ask for are ignored, so a misspelt
// key raises no error and just leaves the field at its default.
void from_json(const json& j, Currency& r) {
    requireObject(j);
    readField(j, "currencyName", r.currencyName);
    readField(j, "value", r.value);
}

void from_json(const json& j, UserData& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "name", r.name);
    readField(j, "email", r.email);
    readField(j, "onesignal_id", r.onesignal_id);
    readField(j, "timezone", r.timezone);
    readField(j, "continent", r.continent);
    readField(j, "country", r.country);
    readField(j, "currencies", r.currencies);
}

void from_json(const json& j, LoginData& r) {
    requireObject(j);
    readField(j, "token", r.token);
    readField(j, "user", r.user);
}

// score is text here, unlike the integer myScore of RankResponse; a reply that sends it as a
// number is refused.
void from_json(const json& j, LeaderboardUser& r) {
    requireObject(j);
    readField(j, "name", r.name);
    readField(j, "score", r.score);
    readField(j, "continent", r.continent);
    readField(j, "country", r.country);
    readField(j, "city", r.city);
    readField(j, "isCurrentUser", r.isCurrentUser);
}

void from_json(const json& j, LeaderboardData& r) {
    requireObject(j);
    readField(j, "users", r.users);
    readField(j, "rank", r.rank);
    readField(j, "score", r.score);
}

void from_json(const json& j, ConfigData& r) {
    requireObject(j);
    readField(j, "key", r.key);
    readField(j, "value", r.value);
}

// timeToOpen is the one fractional field among the records; the other numbers go through the
// 32-bit overload and must be whole.
void from_json(const json& j, Box& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "title", r.title);
    readField(j, "desc", r.desc);
    readField(j, "timeToOpen", r.timeToOpen);
    readField(j, "custom_id", r.custom_id);
}

// timeLeft stays -1 when the member is missing or null, which keeps that case apart from a real 0.
// canOpen is an integer, so a JSON true is refused.
void from_json(const json& j, UserBox& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "box_id", r.box_id);
    readField(j, "startedAt", r.startedAt);
    readField(j, "canOpen", r.canOpen);
    readField(j, "timeLeft", r.timeLeft);
    readField(j, "box", r.box);
}

void from_json(const json& j, Row& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "created_at", r.created_at);
    readField(j, "updated_at", r.updated_at);
    readField(j, "boxes", r.boxes);
}

// replace must be a JSON boolean, as 0 or 1 throws; amount must be text.
void from_json(const json& j, BoxCard& r) {
    requireObject(j);
    readField(j, "custom_id", r.custom_id);
    readField(j, "name", r.name);
    readField(j, "quality", r.quality);
    readField(j, "replace", r.replace);
    readField(j, "amount", r.amount);
}

void from_json(const json& j, Quality& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "name", r.name);
}

void from_json(const json& j, RewardBalance& r) {
    requireObject(j);
    readField(j, "reward_id", r.reward_id);
    readField(j, "required_card_id", r.required_card_id);
    readField(j, "value", r.value);
}

// quality is a nested record here, plain text in BoxCard and BoxCardBalance, and a textual
// quality_id in Reward, so these readers can't stand in for one another.
void from_json(const json& j, Card& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "category_id", r.category_id);
    readField(j, "title", r.title);
    readField(j, "desc", r.desc);
    readField(j, "quality", r.quality);
    readField(j, "reward_balance", r.reward_balance);
    readField(j, "prices", r.prices);
    readField(j, "custom_id", r.custom_id);
}

void from_json(const json& j, Reward& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "category_id", r.category_id);
    readField(j, "title", r.title);
    readField(j, "desc", r.desc);
    readField(j, "quality_id", r.quality_id);
    readField(j, "custom_id", r.custom_id);
    readField(j, "hasReward", r.hasReward);
}

// Reads down the tree: each card brings its own quality, balance and prices, and a wrong type at
// the deepest level throws through all of these readers up to readReply.
void from_json(const json& j, Family& r) {
    requireObject(j);
    readField(j, "name", r.name);
    readField(j, "cards", r.cards);
    readField(j, "reward", r.reward);
}

void from_json(const json& j, UserCards& r) {
    requireObject(j);
    readField(j, "card_id", r.card_id);
    readField(j, "value", r.value);
    readField(j, "hasReward", r.hasReward);
}

void from_json(const json& j, InventoryContainer& r) {
    requireObject(j);
    readField(j, "families", r.families);
    readField(j, "userCards", r.userCards);
}

void from_json(const json& j, BoxCardBalance& r) {
    requireObject(j);
    readField(j, "quality", r.quality);
    readField(j, "value", r.value);
}

// The key awarededCurrency must keep this spelling, matching the field; under another one the list
// would stay empty without an error.
void from_json(const json& j, CardDetails& r) {
    requireObject(j);
    readField(j, "id", r.id);
    readField(j, "title", r.title);
    readField(j, "custom_id", r.custom_id);
    readField(j, "time", r.time);
    readField(j, "awarededCurrency", r.awarededCurrency);
    readField(j, "balance", r.balance);
}

void from_json(const json& j, ObjectiveData& r) {
    requireObject(j);
    readField(j, "name", r.name);
    readField(j, "custom_id", r.custom_id);
    readField(j, "type", r.type);
    readField(j, "star1", r.star1);
    readField(j, "star2", r.star2);
    readField(j, "star3", r.star3);
    readField(j, "priority", r.priority);
    readField(j, "desc", r.desc);
    readField(j, "stars", r.stars);
}

// Reads the part shared by all replies. The value of result isn't judged, so a reply reporting a
// refusal still counts as readable, and telling success from refusal is left to whoever gets the
// record.
void from_json(const json& j, ServerResponse& r) {
    requireObject(j);
    readField(j, "result", r.result);
}

// The cast picks the ServerResponse reader. Without it, overload resolution would choose this same
// function and recurse without end. The other derived replies rely on the same cast.
void from_json(const json& j, LoginResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}
// data is the user record itself, whereas in LoginResponse it wraps a token and the user.
void from_json(const json& j, PlayerInfo& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}
void from_json(const json& j, LeaderboardResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}
void from_json(const json& j, ProgressResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "progress", r.progress);
}
// data is an array here and a single object in ConfigKeyResponse; each reader refuses the other's
// shape.
void from_json(const json& j, ConfigResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}
void from_json(const json& j, ConfigKeyResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}
void from_json(const json& j, RowResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "rows", r.rows);
}
// box holds a UserBox, which may contain a Box of its own; BoxResponse uses the same key for a
// bare Box.
void from_json(const json& j, UserBoxResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "box", r.box);
}
void from_json(const json& j, OpenBoxResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "currencies", r.currencies);
    readField(j, "cards", r.cards);
}
void from_json(const json& j, BoxResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "box", r.box);
}
void from_json(const json& j, InventoryResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "response", r.response);
}
void from_json(const json& j, UnlockedFamilyRewardResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "rewards", r.rewards);
}
void from_json(const json& j, UserBoxDetailsResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "details", r.details);
}
void from_json(const json& j, UserCurrencies& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "currencies", r.currencies);
}
void from_json(const json& j, CheckRowsResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "message", r.message);
}
// The two members are read independently: gotReward may be true with no reward present, so check
// the optional before using it.
void from_json(const json& j, RewardPurshaseResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "gotReward", r.gotReward);
    readField(j, "reward", r.reward);
}
void from_json(const json& j, ObjectiveResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "objectives", r.objectives);
}
void from_json(const json& j, RankResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "myScore", r.myScore);
}

// seed is kept as text, so no numeric range applies to it; only expiresIn must fit 32 bits.
void from_json(const json& j, RunTicketData& r) {
    requireObject(j);
    readField(j, "ticket", r.ticket);
    readField(j, "seed", r.seed);
    readField(j, "expiresIn", r.expiresIn);
}
void from_json(const json& j, RunTicketResponse& r) {
    from_json(j, static_cast<ServerResponse&>(r));
    readField(j, "data", r.data);
}

// Defined in this source file to keep the full JSON library out of the header; callers link
// against the explicit instantiations at the end.
template <class Record>
bool readReply(const std::string& body, Record& record, std::string& error) {
    // With exceptions switched off, bad input, including an empty body or extra text after the
    // value, comes back as a discarded value instead of a throw.
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        error = "the reply is not JSON";
        return false;
    }
    try {
        // Filled apart from the caller's record, so a failure halfway leaves that record as it
        // was.
        Record read;
        from_json(parsed, read);
        record = std::move(read);
        return true;
    } catch (const json::exception& failure) {
        // The library's text names the member for integer and array errors, since readField puts
        // it there; for other fields it may give only the types involved.
        error = std::string("the reply does not hold the record asked for: ") + failure.what();
        return false;
    }
}

// One line for each record used as a whole reply. A new reply type needs its own line here, or
// calls to readReply for it fail at link time. Nested records need none, as their readers are
// called directly.
template bool readReply(const std::string&, ServerResponse&, std::string&);
template bool readReply(const std::string&, LoginResponse&, std::string&);
template bool readReply(const std::string&, PlayerInfo&, std::string&);
template bool readReply(const std::string&, LeaderboardResponse&, std::string&);
template bool readReply(const std::string&, ProgressResponse&, std::string&);
template bool readReply(const std::string&, ConfigResponse&, std::string&);
template bool readReply(const std::string&, ConfigKeyResponse&, std::string&);
template bool readReply(const std::string&, RowResponse&, std::string&);
template bool readReply(const std::string&, UserBoxResponse&, std::string&);
template bool readReply(const std::string&, OpenBoxResponse&, std::string&);
template bool readReply(const std::string&, BoxResponse&, std::string&);
template bool readReply(const std::string&, InventoryResponse&, std::string&);
template bool readReply(const std::string&, UnlockedFamilyRewardResponse&, std::string&);
template bool readReply(const std::string&, UserBoxDetailsResponse&, std::string&);
template bool readReply(const std::string&, UserCurrencies&, std::string&);
template bool readReply(const std::string&, CheckRowsResponse&, std::string&);
template bool readReply(const std::string&, RewardPurshaseResponse&, std::string&);
template bool readReply(const std::string&, ObjectiveResponse&, std::string&);
template bool readReply(const std::string&, RankResponse&, std::string&);
template bool readReply(const std::string&, RunTicketResponse&, std::string&);

}  // namespace game
