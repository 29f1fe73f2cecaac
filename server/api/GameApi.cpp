// Handlers and checks of the game API. Every reply is JSON; every refusal carries "message".
#include "server/api/GameApi.hpp"

#include "server/api/ApiError.hpp"
#include "server/api/NameRules.hpp"
#include "server/common/AddressKey.hpp"
#include "server/common/Crypto.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <sstream>

namespace server {

namespace {

using json = nlohmann::json;

const std::string defaultName = "Player";
const std::string bannedMessage = "This account is banned";

// An empty value is treated like a missing one. The result refers into the map, so it is valid
// only as long as the map is; handlers pass call.params, which outlives them.
const std::string& required(const std::map<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    if (found == params.end() || found->second.empty()) {
        throw ApiError(400, name + " is required");
    }
    return found->second;
}

// Callers cannot tell a missing parameter from an empty one. It returns a copy because there may
// be no map element to refer to.
std::string optionalParam(const std::map<std::string, std::string>& params, const std::string& name) {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// Both bounds are allowed values. The name serves only the error message.
std::int64_t wholeNumber(const std::string& name, const std::string& text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    // from_chars skips no blanks, takes no plus sign and reports numbers beyond 64 bits as an
    // error. It stops quietly at the first character that does not fit, so the end has to be
    // compared too: "12a" yields 12 but stops at the a, and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw ApiError(400, name + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

// An empty mode would pass, since all_of is true for no characters; the callers therefore fetch
// the mode with required() first.
void checkMode(const std::string& mode) {
    const bool plain = std::all_of(mode.begin(), mode.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
        throw ApiError(400, "mode may hold only letters, digits, _ and -");
    }
}

// Text that is stored must be stored as sent on every back end: PostgreSQL refuses broken
// UTF-8 and would cut a value at a NUL byte, SQLite would keep either.
const std::string& readable(const std::map<std::string, std::string>& params, const std::string& name) {
    const std::string& text = required(params, name);
    if (!NameRules::readable(text)) {
        throw ApiError(400, name + " must be readable text");
    }
    return text;
}

// Compares the binary form, so an IPv6 address matches whether its zeros are written out or
// shortened. Text that is not an address in the same family on both sides is compared literally.
bool sameAddress(const std::string& a, const std::string& b) {
    in6_addr x{};
    in6_addr y{};
    in_addr x4{};
    in_addr y4{};
    if (inet_pton(AF_INET, a.c_str(), &x4) == 1 && inet_pton(AF_INET, b.c_str(), &y4) == 1) {
        return x4.s_addr == y4.s_addr;
    }
    if (inet_pton(AF_INET6, a.c_str(), &x) == 1 && inet_pton(AF_INET6, b.c_str(), &y) == 1) {
        return std::equal(std::begin(x.s6_addr), std::end(x.s6_addr), std::begin(y.s6_addr));
    }
    return a == b;
}

// Text of blanks alone gives an empty string; the early return is needed because first would be
// npos and substr() would throw.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Writes compact JSON. The replace handler puts U+FFFD in place of broken UTF-8, where the default
// handler would throw while the reply is being built.
HttpResponse jsonReply(int status, const json& body) {
    return {status, "application/json", body.dump(-1, ' ', false, json::error_handler_t::replace), {}};
}

} // namespace

GameApi::GameApi(GameStore& store, const ServerConfig& config, const Clock& clock, const GeoLocator& geo,
                 AccessLog& log)
    : store_(store), config_(config), geo_(geo), log_(log), clock_(clock),
      identity_(config.identityTrust, config.identityProofLifetimeSeconds),
      signature_(config.signingSalt, config.timeSkewSeconds, clock),
      requests_(clock, config.rateLimitPerSecond, config.rateLimitBurst),
      accountRequests_(clock, config.rateLimitPerSecond, config.rateLimitBurst),
      accounts_(clock, config.accountsPerMinute / 60.0, std::max(1.0, config.accountsPerMinute)),
      tickets_(store, config, clock, log) {
    install();
}

// The forwarded header counts only when the direct peer is one of the configured proxies. With an
// empty trustedProxies list the result is therefore the peer's own address.
std::string GameApi::clientAddress(const HttpRequest& req) const {
    const auto trusted = [this](const std::string& address) {
        return std::any_of(config_.trustedProxies.begin(), config_.trustedProxies.end(),
                           [&](const std::string& proxy) { return sameAddress(proxy, address); });
    };
    if (!trusted(req.remoteAddress) || !req.hasHeader("X-Forwarded-For")) {
        return req.remoteAddress;
    }
    // Each proxy appends the address it saw; the first from the right that is not one of our
    // proxies is the client. Anything further left was written by the client and is not believed.
    std::vector<std::string> hops;
    std::stringstream chain(req.header("X-Forwarded-For"));
    for (std::string hop; std::getline(chain, hop, ',');) {
        hops.push_back(trim(hop));
    }
    // With p as a configured proxy, the chain "x, c, p" gives c: p is skipped, c is returned, and
    // x is not looked at. Empty items are skipped as well.
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        if (!hop->empty() && !trusted(*hop)) {
            return *hop;
        }
    }
    // Reached when the header held nothing but empty items and our own proxies.
    return req.remoteAddress;
}

HttpResponse GameApi::refusal(int status, const std::string& message) {
    return jsonReply(status, json{{"result", "error"}, {"message", message}});
}

HttpResponse GameApi::handle(HttpRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response = dispatch(request);
    answered(request, response, started);
    return response;
}

void GameApi::answered(const HttpRequest& request, const HttpResponse& response,
                       std::chrono::steady_clock::time_point started) {
    const auto took = std::chrono::steady_clock::now() - started;
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    log_.request(clientAddress(request), request.method, request.path, response.status, ms);
    if (metrics_) {
        metrics_->request(request.path, response.status, took);
        if (response.status == 429) {
            metrics_->refused(Metrics::Refusal::Rate);
        }
    }
}

std::vector<std::string> GameApi::paths() const {
    std::vector<std::string> all;
    for (const auto& [path, methods] : endpoints_) {
        all.push_back(path);
    }
    return all;
}

// An empty result means that the caller has to run handle() on the same request where waiting for
// the database is allowed. Passing the same object matters, since it remembers that its rate limit
// was already counted.
std::optional<HttpResponse> GameApi::answerAtOnce(HttpRequest& request) {
    if (!answeredAtOnce_.contains(request.path)) {
        return std::nullopt;
    }
    // Has to be alive during handle(): it marks the work as limited to memory, and a store call
    // that would need the database ends in NeedsDatabase.
    const GameStore::CacheOnly fromMemory;
    try {
        return handle(request);
    } catch (const NeedsDatabase&) {
        return std::nullopt;
    }
}

bool GameApi::answerLater(HttpRequest& request, const boost::asio::any_io_executor& loop,
                          std::function<void(HttpResponse)> reply) {
    if (request.method != "POST" || !answeredLater_.contains(request.path)) {
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    auto answer = [this, &request, started, reply = std::move(reply)](HttpResponse response) {
        answered(request, response, started);
        reply(std::move(response));
    };
    std::int64_t playerId = 0;
    std::pair<std::string, std::int64_t> score;
    try {
        const GameStore::CacheOnly fromMemory;
        if (!request.limitsChecked) {
            request.limitsChecked = true;
            if (!withinRate(requests_, AddressKey::of(clientAddress(request)))) {
                answer(refusal(429, "Too many requests; try again in a moment"));
                return true;
            }
        }
        Call call{request, {}, clientAddress(request), {}, {}};
        check(request, call, protocol::Access::Signed);
        score = submitted(call);
        playerId = call.player.id;
    } catch (const NeedsDatabase&) {
        return false; // answered again by a worker
    } catch (...) {
        answer(failureReply(std::current_exception()));
        return true;
    }
    store_.submitScoreLater(loop, playerId, score.first, score.second,
                            [this, answer = std::move(answer)](std::exception_ptr failure) {
                                answer(failure ? failureReply(failure) : jsonReply(200, json{{"result", "success"}}));
                            });
    return true;
}

HttpResponse GameApi::dispatch(HttpRequest& request) {
    if (!request.limitsChecked && request.path != "/healthz") {
        request.limitsChecked = true;
        if (!withinRate(requests_, AddressKey::of(clientAddress(request)))) {
            return refusal(429, "Too many requests; try again in a moment");
        }
    }
    const auto path = endpoints_.find(request.path);
    if (path == endpoints_.end()) {
        return refusal(404, "There is no such API path");
    }
    const auto endpoint = path->second.find(request.method);
    if (endpoint == path->second.end()) {
        const std::string& methods = methods_.at(request.path);
        HttpResponse response = refusal(405, "This path answers " + methods + " only");
        response.headers.emplace_back("Allow", methods);
        return response;
    }
    return endpoint->second(request);
}

// Register each pair of method and path once: a repeat would replace the endpoint but list the
// method twice in the Allow header.
void GameApi::add(const std::string& method, const std::string& path, Endpoint endpoint) {
    allow(method, path);
    endpoints_[path][method] = std::move(endpoint);
}

void GameApi::install() {
    add("GET", "/healthz", [this](const HttpRequest&) {
        return store_.healthy() ? jsonReply(200, json{{"status", "ok"}}) : refusal(503, "The database does not answer");
    });

    using Api = protocol::ApiDescription;
    route(Api::anonymous, [this](Call& c) { return anonymous(c); });
    route(Api::retrieveAccount, [this](Call& c) { return retrieveAccount(c); });
    route(Api::associateAccount, [this](Call& c) { return associateAccount(c); });
    route(Api::setName, [this](Call& c) { return setName(c); });
    route(Api::submitScore, [this](Call& c) { return submitScore(c); });
    for (const std::string& form : pathForms(std::string(Api::submitScore.path))) {
        answeredLater_.insert(form);
    }
    routeBytes(Api::topByMode, [this](Call& c) { return topByMode(c); });
    for (const std::string& form : pathForms(std::string(Api::topByMode.path))) {
        answeredAtOnce_.insert(form);
    }
    route(Api::setPushId, [this](Call& c) { return setPushId(c); });
    route(Api::profile, [this](Call& c) { return profile(c); });
    route(Api::getProgress, [this](Call& c) { return getProgress(c); });
    route(Api::saveProgress, [this](Call& c) { return saveProgress(c); });
    route(Api::config, [this](Call& c) { return config(c); });
    route(Api::configByKey, [this](Call& c) { return configByKey(c); });
    route(Api::configByKeys, [this](Call& c) { return configByKeys(c); });
    route(Api::runTicket, [this](Call& c) { return runTicket(c); });
    route(Api::runRecord, [this](Call& c) { return runRecord(c); });

    for (const protocol::Endpoint& endpoint : Api::endpoints()) {
        if (!endpoint.notOffered.empty()) {
            notOffered(endpoint);
        }
    }
}

// The game joins a base URL that ends in "/" with paths that begin with one, so it asks for
// "//api/v1/..."; both spellings of every API path are served.
std::array<std::string, 2> GameApi::pathForms(const std::string& path) { return {path, "/" + path}; }

// Builds the text of the Allow header in the order of registration: the first call leaves "GET", a
// second one makes it "GET, POST".
void GameApi::allow(const std::string& method, const std::string& path) {
    std::string& methods = methods_[path];
    methods += (methods.empty() ? "" : ", ") + method;
}

void GameApi::route(const protocol::Endpoint& endpoint, Handler handler) {
    routeBytes(endpoint, [handler = std::move(handler)](Call& call) {
        return handler(call).dump(-1, ' ', false, json::error_handler_t::replace);
    });
}

void GameApi::routeBytes(const protocol::Endpoint& endpoint, BytesHandler handler) {
    auto serve = [this, access = endpoint.access, handler = std::move(handler)](HttpRequest& req) {
        try {
            Call call{req, {}, clientAddress(req), {}, {}};
            check(req, call, access);
            return HttpResponse{200, "application/json", handler(call), {}};
        } catch (const NeedsDatabase&) {
            throw; // answered again off the event loop
        } catch (...) {
            return failureReply(std::current_exception());
        }
    };
    for (const std::string& form : pathForms(std::string(endpoint.path))) {
        add(std::string(endpoint.method), form, serve);
    }
}

void GameApi::check(HttpRequest& req, Call& call, protocol::Access access) {
    if (req.params.size() > protocol::ApiDescription::maxParameters) {
        throw ApiError(400, "Too many parameters");
    }
    for (const auto& [name, value] : req.params) {
        const std::size_t most = protocol::ApiDescription::longestValue(name);
        if (value.size() > most) {
            throw ApiError(400, name + " is too long (at most " + std::to_string(most) + " bytes)");
        }
        if (!call.params.emplace(name, value).second) {
            throw ApiError(400, name + " is given more than once");
        }
    }
    if (access != protocol::Access::Open) {
        authenticate(call);
        // One account spread over many addresses is still one client.
        if (!req.accountLimitChecked) {
            req.accountLimitChecked = true;
            if (!withinRate(accountRequests_, std::to_string(call.player.id))) {
                throw ApiError(429, "Too many requests from this account; try again in a moment");
            }
        }
    }
    if (access == protocol::Access::Signed) {
        signature_.verify(call.params);
    }
}

HttpResponse GameApi::failureReply(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        HttpResponse response = refusal(error.status(), error.what());
        if (error.retryAfter() > 0) {
            response.headers.emplace_back("Retry-After", std::to_string(error.retryAfter()));
        }
        return response;
    } catch (const DbConflict&) {
        return refusal(409, "The request conflicts with another one; try again");
    } catch (const std::exception& error) {
        log_.note(std::string("request failed: ") + error.what());
    } catch (...) {
        log_.note("request failed");
    }
    return refusal(500, "The server could not complete the request");
}

void GameApi::notOffered(const protocol::Endpoint& endpoint) {
    const std::string what(endpoint.notOffered);
    for (const std::string& form : pathForms(std::string(endpoint.path))) {
        add(std::string(endpoint.method), form,
            [what](const HttpRequest&) { return refusal(501, "This server does not offer " + what); });
    }
}

void GameApi::authenticate(Call& call) {
    const std::string header = call.req.header("Authorization");
    const std::string prefix = "Bearer ";
    if (!header.starts_with(prefix) || !Crypto::isLowerHex(std::string_view(header).substr(prefix.size()), 64)) {
        throw ApiError(401, "A valid bearer token is required");
    }
    call.token = header.substr(prefix.size());
    const std::string hash = Crypto::sha256Hex(call.token);
    auto player = store_.playerByToken(hash);
    if (!player) {
        // Looked up only for tokens that failed, so valid requests pay nothing for it.
        if (store_.isBannedToken(hash)) {
            throw ApiError(403, bannedMessage);
        }
        throw ApiError(401, "Unknown token; sign in again");
    }
    // Addresses without a location (private networks, loopback) keep the last known one.
    const Location here = geo_.locate(call.client);
    if (!here.country.empty() && here != player->location) {
        store_.setLocation(player->id, here);
        player->location = here;
    }
    call.player = std::move(*player);
}

bool GameApi::withinRate(RateLimiter& limiter, const std::string& key) { return limiter.allow(key); }

void GameApi::checkName(const std::string& name) {
    if (const auto problem = NameRules::problem(name)) {
        throw ApiError(400, *problem);
    }
}

// Separate from checkMode(), which judges only the characters. With the default settings the
// refusal ends in "single_player, ramadan".
void GameApi::checkModeOffered(const std::string& mode) const {
    if (std::find(config_.modes.begin(), config_.modes.end(), mode) == config_.modes.end()) {
        std::string names;
        for (const std::string& offered : config_.modes) {
            names += (names.empty() ? "" : ", ") + offered;
        }
        throw ApiError(400, "mode must be one of " + names);
    }
}

std::string GameApi::issueToken(std::int64_t playerId) {
    if (store_.isBanned(playerId)) {
        throw ApiError(403, bannedMessage);
    }
    std::string token = Crypto::newToken();
    store_.addToken(playerId, Crypto::sha256Hex(token), config_.tokensPerAccount);
    return token;
}

// Reads the account afresh, so a reply shows what the same request has just written. The 404
// covers an account that vanished between two store calls.
Player GameApi::reload(std::int64_t playerId) {
    auto player = store_.playerById(playerId);
    if (!player) {
        throw ApiError(404, "The account no longer exists");
    }
    return std::move(*player);
}

// The id is sent as text, so a client that reads JSON numbers as doubles loses no digits above
// 2^53. The list of currencies is always empty.
json GameApi::userData(const Player& player) const {
    return json{{"id", std::to_string(player.id)},
                {"name", player.name},
                {"email", player.email},
                {"onesignal_id", player.pushId},
                {"timezone", player.location.timezone},
                {"continent", player.location.continent},
                {"country", player.location.country},
                {"currencies", json::array()}};
}

json GameApi::loginReply(const std::string& token, const Player& player) const {
    return json{{"result", "success"}, {"data", {{"token", token}, {"user", userData(player)}}}};
}

json GameApi::anonymous(Call& call) {
    if (!withinRate(accounts_, AddressKey::of(call.client))) {
        throw ApiError(429, "Too many new accounts from this address; try again later");
    }
    const std::string token = Crypto::newToken();
    const Player player = store_.createPlayer(defaultName, Crypto::sha256Hex(token), geo_.locate(call.client));
    return loginReply(token, player);
}

json GameApi::retrieveAccount(Call& call) {
    const std::string& platform = readable(call.params, "platform");
    const std::string& platformId = readable(call.params, "platform_id");
    // The proof is checked before the lookup, so a caller without a valid one does not learn from
    // the 404 whether a platform user has an account.
    identity_.verify(platform, platformId, optionalParam(call.params, "identity_proof"), clock_.now());
    const auto owner = store_.playerByPlatform(platform, platformId);
    if (!owner) {
        throw ApiError(404, "No account is linked to this platform user");
    }
    return loginReply(issueToken(*owner), reload(*owner));
}

json GameApi::associateAccount(Call& call) {
    const std::string& platform = readable(call.params, "platform");
    const std::string& platformId = readable(call.params, "platform_id");
    const std::string name = optionalParam(call.params, "name");
    const std::string replace = optionalParam(call.params, "replace");
    if (!name.empty()) {
        checkName(name);
    }
    identity_.verify(platform, platformId, optionalParam(call.params, "identity_proof"), clock_.now());
    const auto owner = store_.playerByPlatform(platform, platformId);
    if (owner && *owner != call.player.id) {
        if (replace == "from_backend") {
            // The account the platform user already has on the server wins; the device switches to it.
            return loginReply(issueToken(*owner), reload(*owner));
        }
        if (replace != "from_device") {
            throw ApiError(409, "This platform user already has another account");
        }
    }
    // The link changes only if it is still as read above, so of requests racing for one
    // platform user exactly one links it, and the others learn they did not.
    if (owner != call.player.id && !store_.linkPlatform(platform, platformId, call.player.id, owner)) {
        throw ApiError(409, "Another account linked this platform user at the same moment; sign in again");
    }
    if (!name.empty()) {
        store_.setName(call.player.id, name);
    }
    return loginReply(call.token, reload(call.player.id));
}

json GameApi::setName(Call& call) {
    const std::string& name = required(call.params, "name");
    checkName(name);
    store_.setName(call.player.id, name);
    call.player.name = name;
    return json{{"result", "success"}, {"data", userData(call.player)}};
}

std::pair<std::string, std::int64_t> GameApi::submitted(const Call& call) const {
    const std::string& mode = required(call.params, "mode");
    checkMode(mode);
    checkModeOffered(mode);
    return {mode, wholeNumber("value", required(call.params, "value"), 0, std::numeric_limits<std::int32_t>::max())};
}

json GameApi::submitScore(Call& call) {
    const auto [mode, value] = submitted(call);
    store_.submitScore(call.player.id, mode, value);
    return json{{"result", "success"}};
}

std::string GameApi::topByMode(Call& call) {
    const std::string& mode = required(call.params, "mode");
    checkMode(mode);
    const std::string& type = required(call.params, "type");
    const std::string& location = required(call.params, "location");
    if (type != "weekly" && type != "total") {
        throw ApiError(400, "type must be weekly or total");
    }
    if (location != "world" && location != "country") {
        throw ApiError(400, "location must be world or country");
    }
    const std::string limitText = optionalParam(call.params, "limit");
    const int limit = limitText.empty() ? 25 : static_cast<int>(wholeNumber("limit", limitText, 1, protocol::ApiDescription::maxBoardSize));
    checkModeOffered(mode);
    const Period period = type == "weekly" ? Period::Weekly : Period::Total;
    const std::string country = location == "country" ? call.player.location.country : "";

    // The reply is written by hand around the board's ready bytes, exactly as the JSON writer
    // would write it (members in name order), so only the reader's mark, rank and score are new.
    // A reader with no score on the board has rank 0 and the score "".
    std::string users = "[]";
    std::int64_t rank = 0;
    std::string score;
    // A player whose country is unknown has no country board to see.
    if (location == "world" || !country.empty()) {
        const BoardCache::List board = store_.topBoard(shownBoard(mode), period, country, limit);
        std::call_once(board->renderOnce, [&board] { render(*board); });
        users = board->rendered;
        for (std::size_t i = 0; i < board->entries.size(); ++i) {
            if (board->entries[i].playerId == call.player.id) {
                users.replace(board->markOffsets[i], 5, "true");
            }
        }
        if (const auto standing = store_.standing(call.player.id, shownBoard(mode), period, country)) {
            rank = standing->position;
            score = std::to_string(standing->score);
        }
    }
    return R"({"data":{"rank":)" + std::to_string(rank) + R"(,"score":")" + score + R"(","users":)" + users +
           R"(},"result":"success"})";
}

// Fills the rendered text and the mark offsets of a shared list. Call it only through renderOnce,
// since a second run would append the offsets again.
void GameApi::render(const ReadyBoard& board) {
    static const std::string mark = R"("isCurrentUser":)";
    std::string out = "[";
    for (const BoardEntry& entry : board.entries) {
        // Only the opening bracket is there before the first entry, so that one gets no comma.
        if (out.size() > 1) {
            out += ",";
        }
        const std::string text = json{{"name", entry.name},
                                      {"score", std::to_string(entry.score)},
                                      {"continent", entry.location.continent},
                                      {"country", entry.location.country},
                                      {"city", entry.location.city},
                                      {"isCurrentUser", false}}
                                     .dump(-1, ' ', false, json::error_handler_t::replace);
        // Stores where the word false begins: the length so far, plus the position of the mark in
        // this entry, plus the mark's 16 bytes. A player's text cannot imitate the mark, because
        // JSON escapes the quotes inside values.
        board.markOffsets.push_back(out.size() + text.find(mark) + mark.size());
        out += text;
    }
    board.rendered = out + "]";
}

json GameApi::setPushId(Call& call) {
    store_.setPushId(call.player.id, readable(call.params, "onesignalid"));
    return json{{"result", "success"}};
}

json GameApi::profile(Call& call) { return json{{"result", "success"}, {"data", userData(call.player)}}; }

json GameApi::getProgress(Call& call) {
    return json{{"result", "success"}, {"progress", store_.progress(call.player.id)}};
}

// Parsing serves only as a check. The text is stored and sent back exactly as received, as a JSON
// string and not as a nested object.
json GameApi::saveProgress(Call& call) {
    const std::string& progress = required(call.params, "progress");
    // With exceptions turned off, a syntax error yields a discarded value, which becomes a 400
    // below; a thrown parse error would end as a 500.
    const json parsed = json::parse(progress, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw ApiError(400, "progress must be a JSON object");
    }
    store_.setProgress(call.player.id, progress);
    return json{{"result", "success"}, {"progress", progress}};
}

json GameApi::config(Call&) {
    json data = json::array();
    // The entries are a sorted map, so the reply lists them by key whatever their order in the
    // config file.
    for (const auto& [key, value] : config_.entries) {
        data.push_back({{"key", key}, {"value", value}});
    }
    return json{{"result", "success"}, {"data", data}};
}

json GameApi::configByKey(Call& call) {
    const std::string& key = required(call.params, "key");
    const auto found = config_.entries.find(key);
    if (found == config_.entries.end()) {
        throw ApiError(404, "No configuration entry has this key");
    }
    return json{{"result", "success"}, {"data", {{"key", found->first}, {"value", found->second}}}};
}

std::string GameApi::shownBoard(const std::string& mode) const {
    return config_.boards == "verified" ? GameStore::verifiedBoard(mode) : mode;
}

json GameApi::runTicket(Call& call) {
    // The reply gives the time left instead of the expiry time, so the game does not depend on its
    // own clock agreeing with the server's.
    const RunTickets::Ticket ticket = tickets_.issue(call.player.id);
    return json{{"result", "success"},
                {"data", {{"ticket", ticket.text}, {"seed", std::to_string(ticket.seed)},
                          {"expiresIn", ticket.expiresAt - clock_.now()}}}};
}

json GameApi::runRecord(Call& call) {
    const std::string& ticket = required(call.params, "ticket");
    const std::string& record = required(call.params, "record");
    const std::int64_t value =
        wholeNumber("value", required(call.params, "value"), 0, std::numeric_limits<std::int32_t>::max());
    // The player is passed along with the ticket, the claimed score and the record, still in
    // base64 as it was sent. Success is reported only if accept() does not throw.
    tickets_.accept(call.player.id, ticket, value, record);
    return json{{"result", "success"}};
}

// Unknown keys are left out, unlike in configByKey(), which answers 404. With entries a and b, the
// keys "b,x,a" give b and then a, in the order asked.
json GameApi::configByKeys(Call& call) {
    json data = json::array();
    std::stringstream keys(required(call.params, "keys"));
    for (std::string key; std::getline(keys, key, ',');) {
        if (const auto found = config_.entries.find(key); found != config_.entries.end()) {
            data.push_back({{"key", found->first}, {"value", found->second}});
        }
    }
    return json{{"result", "success"}, {"data", data}};
}

} // namespace server
