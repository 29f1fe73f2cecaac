// The game's HTTP API under /api/v1: request checks (parameter limits, bearer token, signature,
// rate limits), the handlers of every path the game knows, and the JSON replies it reads. The
// paths, methods, access and limits are protocol's ApiDescription, which the game sends by.
// GameServer hands it every request the HTTP layer reads.
#pragma once

#include "protocol/ApiDescription.hpp"
#include "server/http/AccessLog.hpp"
#include "server/http/HttpRequest.hpp"
#include "server/common/Clock.hpp"
#include "server/metrics/Metrics.hpp"
#include "server/storage/GameStore.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/api/IdentityProof.hpp"
#include "server/api/RateLimiter.hpp"
#include "server/ServerConfig.hpp"
#include "server/api/SignatureCheck.hpp"
#include "server/verify/RunTickets.hpp"

#include <nlohmann/json.hpp>

#include <boost/asio/any_io_executor.hpp>

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace server {

class GameApi {
public:
    GameApi(GameStore& store, const ServerConfig& config, const Clock& clock, const GeoLocator& geo, AccessLog& log);

    // Answers one request: rate limits, routing (404, or 405 with the methods a path answers),
    // the handler, and a line in the request log. Runs on a worker; blocks on the database.
    HttpResponse handle(HttpRequest& request);
    // The same, for the requests that busy clients repeat (board reads), when the caches alone
    // can answer: runs on an event loop, never blocks, and gives nothing when it would have to.
    std::optional<HttpResponse> answerAtOnce(HttpRequest& request);
    // The same for score submits whose checks the caches can answer: runs on the event loop
    // `loop`, starts the write without blocking and gives true; `reply` gets the reply later.
    // Gives false when the request needs a worker.
    bool answerLater(HttpRequest& request, const boost::asio::any_io_executor& loop,
                     std::function<void(HttpResponse)> reply);
    // The error reply the API gives, also for requests the HTTP layer refuses itself.
    static HttpResponse refusal(int status, const std::string& message);

    RunTickets& runTickets() { return tickets_; }

    // Every path the API answers, in both spellings.
    std::vector<std::string> paths() const;
    // Each answered request is counted there from now on; set before serving.
    void reportTo(Metrics* metrics) { metrics_ = metrics; }

    // The client's address: the socket peer, or the forwarded address when the peer is a trusted proxy.
    std::string clientAddress(const HttpRequest& req) const;

private:
    struct Call {
        const HttpRequest& req;
        std::map<std::string, std::string> params;
        std::string client;
        std::string token;
        Player player;
    };
    using Handler = std::function<nlohmann::json(Call&)>;
    using BytesHandler = std::function<std::string(Call&)>;

    using Endpoint = std::function<HttpResponse(HttpRequest&)>;

    void install();
    // The request log's line and the counters of an answered request.
    void answered(const HttpRequest& request, const HttpResponse& response, std::chrono::steady_clock::time_point started);
    // Parameter limits, then the bearer token, the account's rate and the signature as `access` asks.
    void check(HttpRequest& request, Call& call, protocol::Access access);
    // The reply to a request that failed with `failure`.
    HttpResponse failureReply(const std::exception_ptr& failure);
    // A submit's mode and score, checked.
    std::pair<std::string, std::int64_t> submitted(const Call& call) const;
    void add(const std::string& method, const std::string& path, Endpoint endpoint);
    void route(const protocol::Endpoint& endpoint, Handler handler);
    void routeBytes(const protocol::Endpoint& endpoint, BytesHandler handler);
    void notOffered(const protocol::Endpoint& endpoint);
    HttpResponse dispatch(HttpRequest& request);
    void allow(const std::string& method, const std::string& path);
    static std::array<std::string, 2> pathForms(const std::string& path);
    void authenticate(Call& call);
    // Every rate-limit refusal is decided here: false when `key` has spent its allowance.
    bool withinRate(RateLimiter& limiter, const std::string& key);
    static void checkName(const std::string& name);

    nlohmann::json anonymous(Call& call);
    nlohmann::json retrieveAccount(Call& call);
    nlohmann::json associateAccount(Call& call);
    nlohmann::json setName(Call& call);
    nlohmann::json submitScore(Call& call);
    std::string topByMode(Call& call);
    static void render(const ReadyBoard& board);
    nlohmann::json setPushId(Call& call);
    nlohmann::json profile(Call& call);
    nlohmann::json getProgress(Call& call);
    nlohmann::json saveProgress(Call& call);
    nlohmann::json config(Call& call);
    nlohmann::json configByKey(Call& call);
    nlohmann::json configByKeys(Call& call);
    nlohmann::json runTicket(Call& call);
    nlohmann::json runRecord(Call& call);
    // The board a mode's reads show: its verified board when the boards show verified runs only.
    std::string shownBoard(const std::string& mode) const;

    nlohmann::json loginReply(const std::string& token, const Player& player) const;
    nlohmann::json userData(const Player& player) const;
    std::string issueToken(std::int64_t playerId);
    void checkModeOffered(const std::string& mode) const;
    Player reload(std::int64_t playerId);

    // The methods each path answers, so that another method gets 405 rather than 404.
    std::map<std::string, std::string> methods_;
    // path, then method
    std::map<std::string, std::map<std::string, Endpoint>> endpoints_;
    std::set<std::string> answeredAtOnce_;
    std::set<std::string> answeredLater_;
    GameStore& store_;
    const ServerConfig& config_;
    const GeoLocator& geo_;
    AccessLog& log_;
    const Clock& clock_;
    IdentityProof identity_;
    SignatureCheck signature_;
    RateLimiter requests_; // per client address
    RateLimiter accountRequests_; // per account, for requests that carry its token
    RateLimiter accounts_; // new accounts per client address
    RunTickets tickets_;
    Metrics* metrics_ = nullptr;
};

} // namespace server
