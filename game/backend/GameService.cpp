// Each operation is one row of the server's API: path, method, whether the account's token
// goes along, the fields in the order they are put, whether the request is signed, and the
// record the reply is read into.
#include "game/backend/GameService.hpp"

#include "engine/core/Log.hpp"
#include "game/profile/MyUtilities.hpp"

#include <utility>

namespace game {

// Put in front of every endpoint by request. The endpoints begin with a slash, so one at the end
// of this would be doubled. It is shared by all operations and read at each call, so a change
// reaches only the requests made after it.
std::string GameService::path;

// Starts the fields of an operation that speaks for an account, with the token as the first of
// them. Without a stored token the field is still put, with an empty value, and the request goes
// out all the same; nothing here stops it or reports it.
Parameters GameService::withToken() {
    Parameters parameters;
    parameters["token"] = MyUtilities::getPlayerToken().value_or("");
    return parameters;
}

// The one way from an operation to the request layer. Record decides how the reply is read and
// which type the success callback takes. The template's body stands in this file, so an operation
// that needs a new Record belongs here too. isSecure is true for submitScore, saveProgress and
// uploadRunRecord and false for the rest; a new operation has to choose it deliberately.
template <class Record>
LoadingItemHandle GameService::request(const char* endpoint, const char* method, Parameters parameters,
                                       OnSuccess<Record> onSuccess, OnFailure onFailure, bool isSecure) {
    if (!ServerComponent::Instance) {
        // Only a bare fixture without any scene gets here; the scenes make the layer.
        engine::Log::debug("no request layer: ", endpoint, " is not sent");
        // Neither callback is called on this path, so a caller cannot count on one of them to go
        // on. What it gets is an item already marked completed, which keeps code that waits on the
        // handle from waiting for a reply that will never come.
        auto item = std::make_shared<LoadingItem>();
        item->completed = true;
        return item;
    }
    // The address passed is that of this function's own parameter, which is gone once request
    // returns. send therefore has to take what it needs from the fields before it returns and must
    // not keep the pointer.
    return ServerComponent::Instance->send<Record>(path + endpoint, method, &parameters, std::move(onSuccess),
                                                   std::move(onFailure), isSecure);
}

// Sends no fields at all, not even an empty token, since this is a call for a player who has no
// account yet. The loading item is dropped, as in the other void operations, so the outcome
// reaches the caller through the callbacks alone.
void GameService::anonymousLogin(OnSuccess<LoginResponse> onSuccess, OnFailure onFailure) {
    request<LoginResponse>("/api/v1/anonymous", "POST", {}, std::move(onSuccess), std::move(onFailure), false);
}

// The account is named by the platform and the player's id there, so no token goes along: the
// caller may not have one yet. The reply is the same record as for the other logins.
LoadingItemHandle GameService::retrieveAccount(const std::string& platform, const std::string& platform_id,
                                               OnSuccess<LoginResponse> onSuccess, OnFailure onFailure,
                                               const std::string& identity_proof) {
    Parameters parameters{{"platform", platform}, {"platform_id", platform_id}};
    // An empty proof leaves the field out altogether instead of sending it blank. associateAccount
    // does the same.
    if (!identity_proof.empty()) parameters["identity_proof"] = identity_proof;
    return request<LoginResponse>("/api/v1/retrieveAccount", "POST", std::move(parameters), std::move(onSuccess),
                                  std::move(onFailure), false);
}

// Sends the platform pair of retrieveAccount, but together with the token, so that the server can
// tell which account the pair is to be tied to. replace is sent as the caller wrote it, even when
// empty, unlike the proof.
LoadingItemHandle GameService::associateAccount(const std::string& platform, const std::string& platform_id,
                                                const std::string& name, OnSuccess<LoginResponse> onSuccess,
                                                OnFailure onFailure, const std::string& replace,
                                                const std::string& identity_proof) {
    Parameters parameters = withToken();
    parameters["platform"] = platform;
    parameters["platform_id"] = platform_id;
    parameters["name"] = name;
    parameters["replace"] = replace;
    if (!identity_proof.empty()) parameters["identity_proof"] = identity_proof;
    return request<LoginResponse>("/api/v1/user/associateAccount", "POST", std::move(parameters),
                                  std::move(onSuccess), std::move(onFailure), false);
}

void GameService::setPlayerName(const std::string& name, OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["name"] = name;
    request<PlayerInfo>("/api/v1/user/name", "POST", std::move(parameters), std::move(onSuccess), std::move(onFailure),
                        false);
}

// The score is text that the caller has already formatted, and it travels as "value", not "score".
// A score of "1200" in mode "single_player" gives the fields token, value=1200,
// mode=single_player, in that order. The request is signed, so every field has to be in place
// before request is called.
LoadingItemHandle GameService::submitScore(const std::string& mode, const std::string& score,
                                           OnSuccess<ServerResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["value"] = score;
    parameters["mode"] = mode;
    return request<ServerResponse>("/api/v1/user/score", "POST", std::move(parameters), std::move(onSuccess),
                                   std::move(onFailure), true);
}

// All four filters are text and go out unchecked, limit included: the caller turns its number into
// digits. Although this only asks for a list, it is a POST.
void GameService::getScores(const std::string& mode, const std::string& type, const std::string& location,
                            const std::string& limit, OnSuccess<LeaderboardResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["mode"] = mode;
    parameters["type"] = type;
    parameters["location"] = location;
    parameters["limit"] = limit;
    request<LeaderboardResponse>("/api/v1/score/getTopByMode", "POST", std::move(parameters), std::move(onSuccess),
                                 std::move(onFailure), false);
}

void GameService::setPlayerOneSignalId(const std::string& oneSignalId, OnSuccess<ServerResponse> onSuccess,
                                       OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["onesignalid"] = oneSignalId;
    request<ServerResponse>("/api/v1/user/onesignal", "POST", std::move(parameters), std::move(onSuccess),
                            std::move(onFailure), false);
}

void GameService::getPlayerProfile(OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure) {
    request<PlayerInfo>("/api/v1/user/profile", "POST", withToken(), std::move(onSuccess), std::move(onFailure), false);
}

// Shares its endpoint with saveProgress, and the method alone tells the two apart: GET reads, POST
// writes. Only the write is signed. Both are answered with a ProgressResponse, so one reader
// serves either.
LoadingItemHandle GameService::getProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure) {
    return request<ProgressResponse>("/api/v1/user/progress", "GET", withToken(), std::move(onSuccess),
                                     std::move(onFailure), false);
}

// The progress goes as one field holding the JSON text, which is neither parsed nor checked here.
// Note that it comes after the callbacks in the argument list.
LoadingItemHandle GameService::saveProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure,
                                            const std::string& progressJSON) {
    Parameters parameters = withToken();
    parameters["progress"] = progressJSON;
    return request<ProgressResponse>("/api/v1/user/progress", "POST", std::move(parameters), std::move(onSuccess),
                                     std::move(onFailure), true);
}

// The token field is sent blank instead of being left out, and stays blank even when a player is
// logged in. getConfigByKeys reads its reply into the same record but does send the token.
LoadingItemHandle GameService::getConfig(OnSuccess<ConfigResponse> onSuccess, OnFailure onFailure) {
    // The configuration is read before any account exists, so it never carries the token.
    Parameters parameters{{"token", ""}};
    return request<ConfigResponse>("/api/v1/user/config", "POST", std::move(parameters), std::move(onSuccess),
                                   std::move(onFailure), false);
}

void GameService::getConfigByKey(const std::string& key, OnSuccess<ConfigKeyResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["key"] = key;
    request<ConfigKeyResponse>("/api/v1/user/keyConfig", "POST", std::move(parameters), std::move(onSuccess),
                               std::move(onFailure), false);
}

// The keys travel as one comma-separated field: {"a", "b"} becomes keys=a,b and a single key has
// no comma. A key must be neither empty nor contain a comma, or the list cannot be split back into
// the same keys. An empty list is still sent, as an empty field.
void GameService::getConfigByKeys(const std::vector<std::string>& keys, OnSuccess<ConfigResponse> onSuccess,
                                  OnFailure onFailure) {
    std::string joined;
    for (const std::string& key : keys) {
        if (!joined.empty()) joined += ',';
        joined += key;
    }
    Parameters parameters = withToken();
    parameters["keys"] = joined;
    request<ConfigResponse>("/api/v1/user/keysConfig", "POST", std::move(parameters), std::move(onSuccess),
                            std::move(onFailure), false);
}

void GameService::winBox(OnSuccess<UserBoxResponse> onSuccess, OnFailure onFailure) {
    engine::Log::debug("inside win box");
    request<UserBoxResponse>("/api/v1/user/winBox", "GET", withToken(), std::move(onSuccess), std::move(onFailure),
                             false);
}

// Asks the checkBoxes endpoint and gets a RowResponse, not the list of what the player owns; that
// comes from getInventory.
void GameService::updateBoxInventory(OnSuccess<RowResponse> onSuccess, OnFailure onFailure) {
    request<RowResponse>("/api/v1/user/checkBoxes", "POST", withToken(), std::move(onSuccess), std::move(onFailure),
                         false);
}

// The box is named by its id in decimal digits, 42 as "42", under the field "id". upgradeBox and
// getBoxDetails name it the same way.
void GameService::openBox(std::int32_t userBoxId, OnSuccess<OpenBoxResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["id"] = std::to_string(userBoxId);
    request<OpenBoxResponse>("/api/v1/user/box", "POST", std::move(parameters), std::move(onSuccess),
                             std::move(onFailure), false);
}

void GameService::upgradeBox(std::int32_t userBoxId, OnSuccess<BoxResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["id"] = std::to_string(userBoxId);
    request<BoxResponse>("/api/v1/user/upgradeBox", "POST", std::move(parameters), std::move(onSuccess),
                         std::move(onFailure), false);
}

void GameService::getInventory(OnSuccess<InventoryResponse> onSuccess, OnFailure onFailure) {
    request<InventoryResponse>("/api/v1/user/inventory", "GET", withToken(), std::move(onSuccess), std::move(onFailure),
                               false);
}

// The Facebook access token stands in for the account's own, which is not sent. As in
// associateAccount, replace goes out as given.
void GameService::facebookLogin(const std::string& facebookAccessToken, const std::string& replace,
                                OnSuccess<LoginResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters{{"facebook_token", facebookAccessToken}, {"replace", replace}};
    request<LoginResponse>("/api/v1/facebook", "POST", std::move(parameters), std::move(onSuccess),
                           std::move(onFailure), false);
}

void GameService::getBoxDetails(std::int32_t userBoxId, OnSuccess<UserBoxDetailsResponse> onSuccess,
                                OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["id"] = std::to_string(userBoxId);
    request<UserBoxDetailsResponse>("/api/v1/user/userBoxDetails", "GET", std::move(parameters), std::move(onSuccess),
                                    std::move(onFailure), false);
}

void GameService::getUserCurrencies(OnSuccess<UserCurrencies> onSuccess, OnFailure onFailure) {
    request<UserCurrencies>("/api/v1/user/userCurrencies", "GET", withToken(), std::move(onSuccess),
                            std::move(onFailure), false);
}

// Only the reward and the currency are named. No price is sent, so the amount to pay has to be
// settled by the server.
void GameService::buyCardReward(const std::string& customId, const std::string& currencyName,
                                OnSuccess<RewardPurshaseResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["custom_id"] = customId;
    parameters["currency_name"] = currencyName;
    request<RewardPurshaseResponse>("/api/v1/user/buyCardReward", "POST", std::move(parameters), std::move(onSuccess),
                                    std::move(onFailure), false);
}

void GameService::getUnlockedFamilyRewards(OnSuccess<UnlockedFamilyRewardResponse> onSuccess, OnFailure onFailure) {
    request<UnlockedFamilyRewardResponse>("/api/v1/user/unlockedFamilyRewards", "GET", withToken(),
                                          std::move(onSuccess), std::move(onFailure), false);
}

void GameService::checkRows(OnSuccess<CheckRowsResponse> onSuccess, OnFailure onFailure) {
    request<CheckRowsResponse>("/api/v1/user/checkRows", "GET", withToken(), std::move(onSuccess), std::move(onFailure),
                               false);
}

void GameService::getObjectives(const std::string& mode, const std::string& level,
                                OnSuccess<ObjectiveResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["mode"] = mode;
    parameters["level"] = level;
    request<ObjectiveResponse>("/api/v1/user/objectives", "POST", std::move(parameters), std::move(onSuccess),
                               std::move(onFailure), false);
}

// The count of stars is sent as it stands, with no range applied, so a caller that needs limits
// has to apply them first.
void GameService::saveObjectivestars(const std::string& custom_id, std::int32_t stars,
                                     OnSuccess<ServerResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["custom_id"] = custom_id;
    parameters["stars"] = std::to_string(stars);
    request<ServerResponse>("/api/v1/user/saveObjectivesStars", "POST", std::move(parameters), std::move(onSuccess),
                            std::move(onFailure), false);
}

void GameService::getTrophies(OnSuccess<RankResponse> onSuccess, OnFailure onFailure) {
    request<RankResponse>("/api/v1/user/getTrophies", "POST", withToken(), std::move(onSuccess), std::move(onFailure),
                          false);
}

// The result goes as "1" for a win and "0" for a loss, not as the words true and false. The
// trophies are those of the opponent; the player's own count is not sent, and the RankResponse
// that comes back is the record getTrophies reads too.
void GameService::updateMultiplayerScore(bool win, std::int32_t opponent_trophies, OnSuccess<RankResponse> onSuccess,
                                         OnFailure onFailure, const std::string& opponent_id, const std::string& mode) {
    Parameters parameters = withToken();
    parameters["win"] = std::to_string(win ? 1 : 0);
    parameters["opponent_trophies"] = std::to_string(opponent_trophies);
    parameters["opponent_id"] = opponent_id;
    parameters["mode"] = mode;
    request<RankResponse>("/api/v1/user/updateMultiplayerScore", "POST", std::move(parameters), std::move(onSuccess),
                          std::move(onFailure), false);
}

// Comes before uploadRunRecord, which has to send a ticket with the run. The handle lets the
// caller wait for the reply.
LoadingItemHandle GameService::getRunTicket(OnSuccess<RunTicketResponse> onSuccess, OnFailure onFailure) {
    return request<RunTicketResponse>("/api/v1/run/ticket", "POST", withToken(), std::move(onSuccess),
                                      std::move(onFailure), false);
}

// As in submitScore, the score is text under "value" and the request is signed. The record goes
// into its field exactly as given, so any encoding it needs has to be done by the caller.
LoadingItemHandle GameService::uploadRunRecord(const std::string& ticket, const std::string& score,
                                               const std::string& record, OnSuccess<ServerResponse> onSuccess,
                                               OnFailure onFailure) {
    Parameters parameters = withToken();
    parameters["ticket"] = ticket;
    parameters["value"] = score;
    parameters["record"] = record;
    return request<ServerResponse>("/api/v1/run/record", "POST", std::move(parameters), std::move(onSuccess),
                                   std::move(onFailure), true);
}

}  // namespace game
