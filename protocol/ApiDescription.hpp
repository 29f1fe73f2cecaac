// The game server's API as both sides speak it: every path with its method, whether it takes
// the account's bearer token or a signature too, the parameters each request carries, and the
// longest value the server takes per parameter. GameService builds its requests from it and
// GameApi routes and checks them by it, so the two cannot name a path or a field differently.
// It lives in protocol/, which the game and the server both include and which includes neither.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace protocol {

// The parameter names of the wire, letter for letter as the server reads them.
namespace field {
inline constexpr const char* token = "token";
inline constexpr const char* time = "time";
inline constexpr const char* hash = "hash";
inline constexpr const char* mode = "mode";
inline constexpr const char* value = "value";
inline constexpr const char* type = "type";
inline constexpr const char* location = "location";
inline constexpr const char* limit = "limit";
inline constexpr const char* platform = "platform";
inline constexpr const char* platformId = "platform_id";
inline constexpr const char* identityProof = "identity_proof";
inline constexpr const char* name = "name";
inline constexpr const char* replace = "replace";
inline constexpr const char* onesignalId = "onesignalid";
inline constexpr const char* progress = "progress";
inline constexpr const char* key = "key";
inline constexpr const char* keys = "keys";
inline constexpr const char* ticket = "ticket";
inline constexpr const char* record = "record";
inline constexpr const char* id = "id";
inline constexpr const char* customId = "custom_id";
inline constexpr const char* currencyName = "currency_name";
inline constexpr const char* level = "level";
inline constexpr const char* stars = "stars";
inline constexpr const char* win = "win";
inline constexpr const char* opponentTrophies = "opponent_trophies";
inline constexpr const char* opponentId = "opponent_id";
inline constexpr const char* facebookToken = "facebook_token";
}  // namespace field

// Open: anyone may call; Bearer: the account's token goes in the "Authorization" header;
// Signed: the token and a "hash" over the values (RequestSignature) with a "time" stamp.
enum class Access { Open, Bearer, Signed };

struct Endpoint {
    std::string_view method;
    // From the root of the server: "/api/v1/...".
    std::string_view path;
    Access access;
    // What the request carries beside "time", "hash" and the token; empty names after the last.
    std::array<std::string_view, 5> fields{};
    // For the paths this server answers 501: what it does not offer, in its refusal's words.
    std::string_view notOffered{};
};

class ApiDescription {
public:
    static constexpr Endpoint anonymous{"POST", "/api/v1/anonymous", Access::Open};
    static constexpr Endpoint retrieveAccount{
        "POST", "/api/v1/retrieveAccount", Access::Open, {field::platform, field::platformId, field::identityProof}};
    static constexpr Endpoint associateAccount{
        "POST",
        "/api/v1/user/associateAccount",
        Access::Bearer,
        {field::platform, field::platformId, field::name, field::replace, field::identityProof}};
    static constexpr Endpoint setName{"POST", "/api/v1/user/name", Access::Bearer, {field::name}};
    static constexpr Endpoint submitScore{"POST", "/api/v1/user/score", Access::Signed, {field::value, field::mode}};
    static constexpr Endpoint topByMode{"POST",
                                        "/api/v1/score/getTopByMode",
                                        Access::Bearer,
                                        {field::mode, field::type, field::location, field::limit}};
    static constexpr Endpoint setPushId{"POST", "/api/v1/user/onesignal", Access::Bearer, {field::onesignalId}};
    static constexpr Endpoint profile{"POST", "/api/v1/user/profile", Access::Bearer};
    static constexpr Endpoint getProgress{"GET", "/api/v1/user/progress", Access::Bearer};
    static constexpr Endpoint saveProgress{"POST", "/api/v1/user/progress", Access::Signed, {field::progress}};
    // The configuration is read before any account exists, so it never carries the token.
    static constexpr Endpoint config{"POST", "/api/v1/user/config", Access::Open};
    static constexpr Endpoint configByKey{"POST", "/api/v1/user/keyConfig", Access::Bearer, {field::key}};
    static constexpr Endpoint configByKeys{"POST", "/api/v1/user/keysConfig", Access::Bearer, {field::keys}};
    static constexpr Endpoint runTicket{"POST", "/api/v1/run/ticket", Access::Bearer};
    static constexpr Endpoint runRecord{
        "POST", "/api/v1/run/record", Access::Signed, {field::ticket, field::value, field::record}};

    static constexpr Endpoint winBox{"GET", "/api/v1/user/winBox", Access::Bearer, {}, "boxes"};
    static constexpr Endpoint checkBoxes{"POST", "/api/v1/user/checkBoxes", Access::Bearer, {}, "boxes"};
    static constexpr Endpoint openBox{"POST", "/api/v1/user/box", Access::Bearer, {field::id}, "boxes"};
    static constexpr Endpoint upgradeBox{"POST", "/api/v1/user/upgradeBox", Access::Bearer, {field::id}, "boxes"};
    static constexpr Endpoint boxDetails{"GET", "/api/v1/user/userBoxDetails", Access::Bearer, {field::id}, "boxes"};
    static constexpr Endpoint checkRows{"GET", "/api/v1/user/checkRows", Access::Bearer, {}, "boxes"};
    static constexpr Endpoint inventory{"GET", "/api/v1/user/inventory", Access::Bearer, {}, "cards"};
    static constexpr Endpoint buyCardReward{
        "POST", "/api/v1/user/buyCardReward", Access::Bearer, {field::customId, field::currencyName}, "cards"};
    static constexpr Endpoint unlockedFamilyRewards{
        "GET", "/api/v1/user/unlockedFamilyRewards", Access::Bearer, {}, "card families"};
    static constexpr Endpoint userCurrencies{"GET", "/api/v1/user/userCurrencies", Access::Bearer, {}, "currencies"};
    static constexpr Endpoint objectives{
        "POST", "/api/v1/user/objectives", Access::Bearer, {field::mode, field::level}, "objectives"};
    static constexpr Endpoint saveObjectiveStars{
        "POST", "/api/v1/user/saveObjectivesStars", Access::Bearer, {field::customId, field::stars}, "objectives"};
    static constexpr Endpoint trophies{"POST", "/api/v1/user/getTrophies", Access::Bearer, {}, "trophies"};
    static constexpr Endpoint multiplayerScore{
        "POST",
        "/api/v1/user/updateMultiplayerScore",
        Access::Bearer,
        {field::win, field::opponentTrophies, field::opponentId, field::mode},
        "trophies"};
    static constexpr Endpoint facebookLogin{
        "POST", "/api/v1/facebook", Access::Open, {field::facebookToken, field::replace}, "sign-in with that platform"};

    // Every endpoint above, those the server does not offer included.
    static std::span<const Endpoint> endpoints();

    // More parameters than this and the server refuses the request.
    static constexpr std::size_t maxParameters = 16;
    // The longest value, in bytes, that the server takes for the named parameter.
    static std::size_t longestValue(std::string_view name);
    // A player's name, in bytes.
    static constexpr std::size_t longestName = 96;
    // The most entries a board read may ask for ("limit").
    static constexpr int maxBoardSize = 100;
};

}  // namespace protocol
