// The game's HTTP API under /api/v1: request checks (parameter limits, bearer token, signature,
// rate limits), the handlers of every path the game knows, and the JSON replies it reads.
// Installed on the HTTP server by GameServer.
#pragma once

#include "server/http/AccessLog.hpp"
#include "server/common/Clock.hpp"
#include "server/storage/GameStore.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/api/RateLimiter.hpp"
#include "server/ServerConfig.hpp"
#include "server/api/SignatureCheck.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace server {

class GameApi {
public:
    GameApi(GameStore& store, const ServerConfig& config, const Clock& clock, const GeoLocator& geo, AccessLog& log);

    void install(httplib::Server& http);

    // The client's address: the socket peer, or the forwarded address when the peer is a trusted proxy.
    std::string clientAddress(const httplib::Request& req) const;

private:
    struct Call {
        const httplib::Request& req;
        std::map<std::string, std::string> params;
        std::string client;
        std::string token;
        Player player;
    };
    enum class Access { Open, Bearer, Signed };
    using Handler = std::function<nlohmann::json(Call&)>;

    void route(httplib::Server& http, const std::string& method, const std::string& path, Access access,
               Handler handler);
    void notOffered(httplib::Server& http, const std::string& method, const std::string& path, const std::string& what);
    void allow(const std::string& method, const std::string& path);
    static std::array<std::string, 2> pathForms(const std::string& path);
    void authenticate(Call& call);

    nlohmann::json anonymous(Call& call);
    nlohmann::json retrieveAccount(Call& call);
    nlohmann::json associateAccount(Call& call);
    nlohmann::json setName(Call& call);
    nlohmann::json submitScore(Call& call);
    nlohmann::json topByMode(Call& call);
    nlohmann::json setPushId(Call& call);
    nlohmann::json profile(Call& call);
    nlohmann::json getProgress(Call& call);
    nlohmann::json saveProgress(Call& call);
    nlohmann::json config(Call& call);
    nlohmann::json configByKey(Call& call);
    nlohmann::json configByKeys(Call& call);

    nlohmann::json loginReply(const std::string& token, const Player& player) const;
    nlohmann::json userData(const Player& player) const;
    std::string issueToken(std::int64_t playerId);
    Player reload(std::int64_t playerId);

    // The methods each path answers, so that another method gets 405 rather than 404.
    std::map<std::string, std::string> methods_;
    GameStore& store_;
    const ServerConfig& config_;
    const GeoLocator& geo_;
    AccessLog& log_;
    SignatureCheck signature_;
    RateLimiter requests_;
    RateLimiter accounts_;
};

} // namespace server
