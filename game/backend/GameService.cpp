// Each operation is one endpoint of protocol's ApiDescription, which says its path, method,
// whether the account's token goes along and whether it is signed; here are only the values
// of its fields and the record the reply is read into.
#include "game/backend/GameService.hpp"

#include "engine/core/Log.hpp"
#include "game/profile/MyUtilities.hpp"

#include <utility>

namespace game {

using Api = protocol::ApiDescription;
namespace field = protocol::field;

// Put in front of every endpoint by request. The endpoints begin with a slash, so one at the end
// of this would be doubled. It is shared by all operations and read at each call, so a change
// reaches only the requests made after it.
std::string GameService::path;

template <class Record>
LoadingItemHandle GameService::request(const protocol::Endpoint& endpoint, Parameters parameters,
                                       OnSuccess<Record> onSuccess, OnFailure onFailure) {
    if (!ServerComponent::Instance) {
        // Only a bare fixture without any scene gets here; the scenes make the layer.
        engine::Log::debug("no request layer: ", endpoint.path, " is not sent");
        auto item = std::make_shared<LoadingItem>();
        item->completed = true;
        return item;
    }
    if (endpoint.access != protocol::Access::Open)
        parameters[field::token] = MyUtilities::getPlayerToken().value_or("");
    return ServerComponent::Instance->send<Record>(path + std::string(endpoint.path), std::string(endpoint.method),
                                                   &parameters, std::move(onSuccess), std::move(onFailure),
                                                   endpoint.access == protocol::Access::Signed);
}

void GameService::anonymousLogin(OnSuccess<LoginResponse> onSuccess, OnFailure onFailure) {
    request<LoginResponse>(Api::anonymous, {}, std::move(onSuccess), std::move(onFailure));
}

LoadingItemHandle GameService::retrieveAccount(const std::string& platform, const std::string& platform_id,
                                               OnSuccess<LoginResponse> onSuccess, OnFailure onFailure,
                                               const std::string& identity_proof) {
    Parameters parameters{{field::platform, platform}, {field::platformId, platform_id}};
    if (!identity_proof.empty()) parameters[field::identityProof] = identity_proof;
    return request<LoginResponse>(Api::retrieveAccount, std::move(parameters), std::move(onSuccess),
                                  std::move(onFailure));
}

LoadingItemHandle GameService::associateAccount(const std::string& platform, const std::string& platform_id,
                                                const std::string& name, OnSuccess<LoginResponse> onSuccess,
                                                OnFailure onFailure, const std::string& replace,
                                                const std::string& identity_proof) {
    Parameters parameters;
    parameters[field::platform] = platform;
    parameters[field::platformId] = platform_id;
    parameters[field::name] = name;
    parameters[field::replace] = replace;
    if (!identity_proof.empty()) parameters[field::identityProof] = identity_proof;
    return request<LoginResponse>(Api::associateAccount, std::move(parameters),
                                  std::move(onSuccess), std::move(onFailure));
}

void GameService::setPlayerName(const std::string& name, OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::name] = name;
    request<PlayerInfo>(Api::setName, std::move(parameters), std::move(onSuccess), std::move(onFailure));
}

LoadingItemHandle GameService::submitScore(const std::string& mode, const std::string& score,
                                           OnSuccess<ServerResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::value] = score;
    parameters[field::mode] = mode;
    return request<ServerResponse>(Api::submitScore, std::move(parameters), std::move(onSuccess),
                                   std::move(onFailure));
}

void GameService::getScores(const std::string& mode, const std::string& type, const std::string& location,
                            const std::string& limit, OnSuccess<LeaderboardResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::mode] = mode;
    parameters[field::type] = type;
    parameters[field::location] = location;
    parameters[field::limit] = limit;
    request<LeaderboardResponse>(Api::topByMode, std::move(parameters), std::move(onSuccess),
                                 std::move(onFailure));
}

void GameService::setPlayerOneSignalId(const std::string& oneSignalId, OnSuccess<ServerResponse> onSuccess,
                                       OnFailure onFailure) {
    Parameters parameters;
    parameters[field::onesignalId] = oneSignalId;
    request<ServerResponse>(Api::setPushId, std::move(parameters), std::move(onSuccess),
                            std::move(onFailure));
}

void GameService::getPlayerProfile(OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure) {
    request<PlayerInfo>(Api::profile, {}, std::move(onSuccess), std::move(onFailure));
}

LoadingItemHandle GameService::getProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure) {
    return request<ProgressResponse>(Api::getProgress, {}, std::move(onSuccess),
                                     std::move(onFailure));
}

LoadingItemHandle GameService::saveProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure,
                                            const std::string& progressJSON) {
    Parameters parameters;
    parameters[field::progress] = progressJSON;
    return request<ProgressResponse>(Api::saveProgress, std::move(parameters), std::move(onSuccess),
                                     std::move(onFailure));
}

LoadingItemHandle GameService::getConfig(OnSuccess<ConfigResponse> onSuccess, OnFailure onFailure) {
    return request<ConfigResponse>(Api::config, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::getConfigByKey(const std::string& key, OnSuccess<ConfigKeyResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::key] = key;
    request<ConfigKeyResponse>(Api::configByKey, std::move(parameters), std::move(onSuccess),
                               std::move(onFailure));
}

void GameService::getConfigByKeys(const std::vector<std::string>& keys, OnSuccess<ConfigResponse> onSuccess,
                                  OnFailure onFailure) {
    std::string joined;
    for (const std::string& key : keys) {
        if (!joined.empty()) joined += ',';
        joined += key;
    }
    Parameters parameters;
    parameters[field::keys] = joined;
    request<ConfigResponse>(Api::configByKeys, std::move(parameters), std::move(onSuccess),
                            std::move(onFailure));
}

void GameService::winBox(OnSuccess<UserBoxResponse> onSuccess, OnFailure onFailure) {
    engine::Log::debug("inside win box");
    request<UserBoxResponse>(Api::winBox, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::updateBoxInventory(OnSuccess<RowResponse> onSuccess, OnFailure onFailure) {
    request<RowResponse>(Api::checkBoxes, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::openBox(std::int32_t userBoxId, OnSuccess<OpenBoxResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::id] = std::to_string(userBoxId);
    request<OpenBoxResponse>(Api::openBox, std::move(parameters), std::move(onSuccess),
                             std::move(onFailure));
}

void GameService::upgradeBox(std::int32_t userBoxId, OnSuccess<BoxResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::id] = std::to_string(userBoxId);
    request<BoxResponse>(Api::upgradeBox, std::move(parameters), std::move(onSuccess),
                         std::move(onFailure));
}

void GameService::getInventory(OnSuccess<InventoryResponse> onSuccess, OnFailure onFailure) {
    request<InventoryResponse>(Api::inventory, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::facebookLogin(const std::string& facebookAccessToken, const std::string& replace,
                                OnSuccess<LoginResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters{{field::facebookToken, facebookAccessToken}, {field::replace, replace}};
    request<LoginResponse>(Api::facebookLogin, std::move(parameters), std::move(onSuccess),
                           std::move(onFailure));
}

void GameService::getBoxDetails(std::int32_t userBoxId, OnSuccess<UserBoxDetailsResponse> onSuccess,
                                OnFailure onFailure) {
    Parameters parameters;
    parameters[field::id] = std::to_string(userBoxId);
    request<UserBoxDetailsResponse>(Api::boxDetails, std::move(parameters), std::move(onSuccess),
                                    std::move(onFailure));
}

void GameService::getUserCurrencies(OnSuccess<UserCurrencies> onSuccess, OnFailure onFailure) {
    request<UserCurrencies>(Api::userCurrencies, {}, std::move(onSuccess),
                            std::move(onFailure));
}

void GameService::buyCardReward(const std::string& customId, const std::string& currencyName,
                                OnSuccess<RewardPurshaseResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::customId] = customId;
    parameters[field::currencyName] = currencyName;
    request<RewardPurshaseResponse>(Api::buyCardReward, std::move(parameters), std::move(onSuccess),
                                    std::move(onFailure));
}

void GameService::getUnlockedFamilyRewards(OnSuccess<UnlockedFamilyRewardResponse> onSuccess, OnFailure onFailure) {
    request<UnlockedFamilyRewardResponse>(Api::unlockedFamilyRewards, {},
                                          std::move(onSuccess), std::move(onFailure));
}

void GameService::checkRows(OnSuccess<CheckRowsResponse> onSuccess, OnFailure onFailure) {
    request<CheckRowsResponse>(Api::checkRows, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::getObjectives(const std::string& mode, const std::string& level,
                                OnSuccess<ObjectiveResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::mode] = mode;
    parameters[field::level] = level;
    request<ObjectiveResponse>(Api::objectives, std::move(parameters), std::move(onSuccess),
                               std::move(onFailure));
}

void GameService::saveObjectivestars(const std::string& custom_id, std::int32_t stars,
                                     OnSuccess<ServerResponse> onSuccess, OnFailure onFailure) {
    Parameters parameters;
    parameters[field::customId] = custom_id;
    parameters[field::stars] = std::to_string(stars);
    request<ServerResponse>(Api::saveObjectiveStars, std::move(parameters), std::move(onSuccess),
                            std::move(onFailure));
}

void GameService::getTrophies(OnSuccess<RankResponse> onSuccess, OnFailure onFailure) {
    request<RankResponse>(Api::trophies, {}, std::move(onSuccess), std::move(onFailure));
}

void GameService::updateMultiplayerScore(bool win, std::int32_t opponent_trophies, OnSuccess<RankResponse> onSuccess,
                                         OnFailure onFailure, const std::string& opponent_id, const std::string& mode) {
    Parameters parameters;
    parameters[field::win] = std::to_string(win ? 1 : 0);
    parameters[field::opponentTrophies] = std::to_string(opponent_trophies);
    parameters[field::opponentId] = opponent_id;
    parameters[field::mode] = mode;
    request<RankResponse>(Api::multiplayerScore, std::move(parameters), std::move(onSuccess),
                          std::move(onFailure));
}

LoadingItemHandle GameService::getRunTicket(OnSuccess<RunTicketResponse> onSuccess, OnFailure onFailure) {
    return request<RunTicketResponse>(Api::runTicket, {}, std::move(onSuccess),
                                      std::move(onFailure));
}

LoadingItemHandle GameService::uploadRunRecord(const std::string& ticket, const std::string& score,
                                               const std::string& record, OnSuccess<ServerResponse> onSuccess,
                                               OnFailure onFailure) {
    Parameters parameters;
    parameters[field::ticket] = ticket;
    parameters[field::value] = score;
    parameters[field::record] = record;
    return request<ServerResponse>(Api::runRecord, std::move(parameters), std::move(onSuccess),
                                   std::move(onFailure));
}

}  // namespace game
