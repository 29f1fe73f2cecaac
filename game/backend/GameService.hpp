// The game's client of the game server: one static operation per endpoint of the server's
// API (protocol's ApiDescription), those no part of the game calls included. Each builds its parameters, adds the stored
// bearer token where the endpoint needs the account, and hands the request to
// ServerComponent::Instance. Replies come later through onSuccess (the reply record) or
// onFailure (a text); either may be empty, and at most one runs.
// The run controller submits the scores, the profile syncs progress, the start-up and
// sign-in flow, the leaderboards and the push registration use the rest.
#pragma once

#include "game/backend/LoadingItem.hpp"
#include "game/backend/Platform.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/backend/ServerResponse.hpp"
#include "protocol/ApiDescription.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class GameService {
public:
    // The server's base URL, ending in "/"; each operation's path, which begins with "/", is
    // appended as it is, so URLs have two slashes before "api". Set from ServerSettings
    // (ServerComponent::useSettings, or the environment's when the layer starts).
    static std::string path;

    static void anonymousLogin(OnSuccess<LoginResponse> onSuccess, OnFailure onFailure);
    // The two operations that hand out a platform user's account also send "identity_proof",
    // the platform's signed token for that user (PlatformSignIn::identityProof), which the
    // server checks before it answers; without it the server refuses.
    static LoadingItemHandle retrieveAccount(const std::string& platform, const std::string& platform_id,
                                             OnSuccess<LoginResponse> onSuccess, OnFailure onFailure,
                                             const std::string& identity_proof = "");
    static LoadingItemHandle associateAccount(const std::string& platform, const std::string& platform_id,
                                              const std::string& name, OnSuccess<LoginResponse> onSuccess,
                                              OnFailure onFailure, const std::string& replace,
                                              const std::string& identity_proof = "");
    static void setPlayerName(const std::string& name, OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure);
    static LoadingItemHandle submitScore(const std::string& mode, const std::string& score,
                                         OnSuccess<ServerResponse> onSuccess = {}, OnFailure onFailure = {});
    static void getScores(const std::string& mode, const std::string& type, const std::string& location,
                          const std::string& limit, OnSuccess<LeaderboardResponse> onSuccess, OnFailure onFailure);
    static void setPlayerOneSignalId(const std::string& oneSignalId, OnSuccess<ServerResponse> onSuccess,
                                     OnFailure onFailure);
    static void getPlayerProfile(OnSuccess<PlayerInfo> onSuccess, OnFailure onFailure);
    static LoadingItemHandle getProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure);
    static LoadingItemHandle saveProgress(OnSuccess<ProgressResponse> onSuccess, OnFailure onFailure,
                                          const std::string& progressJSON);
    static LoadingItemHandle getConfig(OnSuccess<ConfigResponse> onSuccess, OnFailure onFailure);
    static void getConfigByKey(const std::string& key, OnSuccess<ConfigKeyResponse> onSuccess, OnFailure onFailure);
    static void getConfigByKeys(const std::vector<std::string>& keys, OnSuccess<ConfigResponse> onSuccess,
                                OnFailure onFailure);
    static void winBox(OnSuccess<UserBoxResponse> onSuccess, OnFailure onFailure);
    static void updateBoxInventory(OnSuccess<RowResponse> onSuccess, OnFailure onFailure);
    static void openBox(std::int32_t userBoxId, OnSuccess<OpenBoxResponse> onSuccess, OnFailure onFailure);
    static void upgradeBox(std::int32_t userBoxId, OnSuccess<BoxResponse> onSuccess, OnFailure onFailure);
    static void getInventory(OnSuccess<InventoryResponse> onSuccess, OnFailure onFailure);
    static void facebookLogin(const std::string& facebookAccessToken, const std::string& replace,
                              OnSuccess<LoginResponse> onSuccess, OnFailure onFailure);
    static void getBoxDetails(std::int32_t userBoxId, OnSuccess<UserBoxDetailsResponse> onSuccess,
                              OnFailure onFailure);
    static void getUserCurrencies(OnSuccess<UserCurrencies> onSuccess, OnFailure onFailure);
    static void buyCardReward(const std::string& customId, const std::string& currencyName,
                              OnSuccess<RewardPurshaseResponse> onSuccess, OnFailure onFailure);
    static void getUnlockedFamilyRewards(OnSuccess<UnlockedFamilyRewardResponse> onSuccess, OnFailure onFailure);
    static void checkRows(OnSuccess<CheckRowsResponse> onSuccess, OnFailure onFailure);
    static void getObjectives(const std::string& mode, const std::string& level, OnSuccess<ObjectiveResponse> onSuccess,
                              OnFailure onFailure);
    static void saveObjectivestars(const std::string& custom_id, std::int32_t stars,
                                   OnSuccess<ServerResponse> onSuccess, OnFailure onFailure);
    static void getTrophies(OnSuccess<RankResponse> onSuccess, OnFailure onFailure);
    static void updateMultiplayerScore(bool win, std::int32_t opponent_trophies, OnSuccess<RankResponse> onSuccess,
                                       OnFailure onFailure, const std::string& opponent_id, const std::string& mode);

    // Beside the table, for runs that prove their score: a ticket (a one-time seed the server
    // signs for the account) before a run, and after its score submission the run's record,
    // base64, with the ticket and the submitted score, signed like the score.
    static LoadingItemHandle getRunTicket(OnSuccess<RunTicketResponse> onSuccess, OnFailure onFailure);
    static LoadingItemHandle uploadRunRecord(const std::string& ticket, const std::string& score,
                                             const std::string& record, OnSuccess<ServerResponse> onSuccess,
                                             OnFailure onFailure);

private:
    // Adds "token" = the stored bearer token (empty when none is stored) where the endpoint
    // takes the account's token.
    template <class Record>
    static LoadingItemHandle request(const protocol::Endpoint& endpoint, Parameters parameters,
                                     OnSuccess<Record> onSuccess, OnFailure onFailure);
};

}  // namespace game
