// The transfers run in the engine's WebClient, polled in frame phase 2; each request's
// waiting routine (phase 5) sees its transfer done in the same frame and hands over the
// reply. Nothing here blocks: a server that never answers costs a frame nothing.
#include "game/backend/ServerComponent.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/WebClient.hpp"
#include "game/backend/GameService.hpp"
#include "protocol/ApiDescription.hpp"
#include "protocol/RequestSignature.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <vector>

namespace game {
namespace {

// The static is filled on the first call and sets GameService::path along with it, so whoever asks
// first makes the environment's base URL current.
ServerSettings& currentSettings() {
    static ServerSettings settings = [] {
        ServerSettings fromEnvironment = ServerSettings::fromEnvironment();
        GameService::path = fromEnvironment.baseUrl;
        return fromEnvironment;
    }();
    return settings;
}

// The server's "message" when an error body carries one; the transport's text otherwise.
// A body that begins with "503" comes from a proxy in front of the server, not the server.
std::string errorText(const std::string& body, const std::string& transportError) {
    // The parse is told not to throw: a body that is not JSON gives a discarded value, which is no
    // object. {"message":"name taken"} yields "name taken"; an empty or non-text message, a plain
    // text body or one such as "503 busy" yields the transport's text.
    if (!body.empty() && !body.starts_with("503")) {
        const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
        if (parsed.is_object()) {
            const auto message = parsed.find("message");
            if (message != parsed.end() && message->is_string() && !message->get_ref<const std::string&>().empty())
                return message->get<std::string>();
        }
    }
    return transportError.empty() ? std::string("the request failed") : transportError;
}

constexpr const char* offlineText = "offline: the game server is not contacted";

constexpr std::chrono::seconds firstBackoff{5};
constexpr std::chrono::seconds longestWait{600};

}  // namespace

std::optional<std::chrono::seconds> RequestFailure::readRetryAfter(const std::string& header) {
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), seconds);
    if (header.empty() || error != std::errc() || end != header.data() + header.size() || seconds < 0)
        return std::nullopt;
    return std::chrono::seconds(std::min<std::int64_t>(seconds, longestWait.count()));
}

std::chrono::seconds RequestFailure::retryDelay(int attempt) const {
    if (retryAfter) return std::clamp(*retryAfter, std::chrono::seconds(1), longestWait);
    std::chrono::seconds wait = firstBackoff;
    for (int i = 1; i < attempt && wait < longestWait; ++i) wait *= 2;
    return std::min(wait, longestWait);
}

ServerComponent* ServerComponent::Instance = nullptr;

void ServerComponent::useSettings(const ServerSettings& settings) {
    currentSettings() = settings;
    // This follows currentSettings(), because its first call writes the environment's URL to path
    // and would otherwise overwrite this one.
    GameService::path = settings.baseUrl;
    if (Instance) {
        Instance->active = settings;
        Instance->encStr = settings.salt;
    }
}

const ServerSettings& ServerComponent::settings() { return currentSettings(); }

ServerComponent& ServerComponent::ensure(engine::Engine& engine) {
    if (Instance) return *Instance;
    engine::GameObject& object = engine.scene().createObject(objectName);
    object.setPersistent(true);
    return object.addComponent<ServerComponent>();
}

std::int32_t ServerComponent::time() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

std::string ServerComponent::MD5Hash(const std::string& text) { return protocol::RequestSignature::md5Hex(text); }

void ServerComponent::awake() {
    // The first instance stays. This one returns before it has a client or a report entry, and the
    // flag makes start() remove its object and onDestroy() leave the shared state alone.
    if (Instance && Instance != this) {
        duplicate = true;
        engine::Log::debug("a second request layer woke; it removes itself");
        return;
    }
    Instance = this;
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    root->setPersistent(true);
    active = settings();
    encStr = active.salt;
    if (!active.offline && encStr.empty())
        engine::Log::warning("no signing salt was found; signed requests (scores, progress) are not sent");
    client = std::make_shared<engine::WebClient>();
    // The engine keeps the service for its whole life, so it holds the client, not this.
    engine().addFrameService([polled = client](engine::Engine&) { polled->poll(); });
    reportToken = engine().stateReport().add("backend", [this] {
        nlohmann::json requests = nlohmann::json::object();
        for (const auto& [path, counts] : byPath) {
            nlohmann::json entry{{"sent", counts.sent},
                                 {"succeeded", counts.succeeded},
                                 {"failed", counts.failed},
                                 {"stopped", counts.stopped}};
            if (!counts.lastError.empty()) entry["lastError"] = counts.lastError;
            requests[path] = std::move(entry);
        }
        return nlohmann::json{{"offline", active.offline}, {"inFlight", loadingItems.size()}, {"requests", requests}};
    });
}

void ServerComponent::start() {
    if (duplicate) scene().destroy(gameObject());
}

// Requests still in flight end here without either callback being run.
void ServerComponent::onDestroy() {
    if (duplicate) return;
    engine().stateReport().remove(reportToken);
    for (const LoadingItemHandle& item : loadingItems) {
        item->completed = true;
        item->www.release();
    }
    loadingItems.clear();
    loadingDictionary.clear();
    if (Instance == this) Instance = nullptr;
}

// Gives the key under which requests are counted. With the base "B/" and the service "B//api/x" it
// is "/api/x"; a service outside the base is kept whole.
std::string ServerComponent::pathOf(const std::string& service) const {
    if (!active.baseUrl.empty() && service.starts_with(active.baseUrl)) return service.substr(active.baseUrl.size());
    return service;
}

LoadingItemHandle ServerComponent::sendRequest(const std::string& service, const std::string& method,
                                               Parameters* parameters, ReplyHandler handler, OnFailure onError,
                                               bool isSecure, bool logReply) {
    auto item = std::make_shared<LoadingItem>();
    item->stoppable = true;
    item->path = pathOf(service);
    std::string bearer;
    if (parameters) {
        if (!parameters->contains(protocol::field::time)) (*parameters)[protocol::field::time] = std::to_string(time());
        if (const auto token = parameters->find(protocol::field::token); token != parameters->end()) {
            bearer = std::move(token->second);
            parameters->erase(token);
        }
    }
    std::string notSent;
    if (active.offline) {
        notSent = offlineText;
    } else if (parameters && isSecure) {
        if (encStr.empty()) {
            notSent = "no signing salt is set, so the signed request was not sent";
        } else {
            (*parameters)[protocol::field::hash] = protocol::RequestSignature::sign(encStr, *parameters);
        }
    }

    if (notSent.empty()) {
        engine::WebClient::Request request;
        engine::WebClient::Pairs pairs;
        if (parameters) pairs.assign(parameters->begin(), parameters->end());
        if (method == "POST") {
            request.method = engine::WebClient::Method::PostForm;
            request.url = service;
            request.fields = std::move(pairs);
        } else {
            // Built here rather than by the client: the URL ends in "?" even with no pairs.
            request.method = engine::WebClient::Method::Get;
            request.url = service + "?";
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                if (i > 0) request.url += '&';
                request.url += pairs[i].first + "=" + engine::WebClient::urlEncode(pairs[i].second);
            }
        }
        if (!bearer.empty()) request.headers.emplace_back("Authorization", "Bearer " + bearer);
        request.timeout = active.requestTimeout;
        request.extraCaFile = active.caFile;
        item->www = client->send(std::move(request));
    }

    item->requestNumber = nextRequestNumber++;
    item->completed = false;
    ++byPath[item->path].sent;
    item->waitRoutine = startRoutine(waitForCallback(item, std::move(handler), std::move(onError), logReply, notSent));
    loadingDictionary.emplace(item->requestNumber, item);
    loadingItems.push_back(item);
    return item;
}

engine::Routine ServerComponent::waitForCallback(LoadingItemHandle item, ReplyHandler callback, OnFailure onError,
                                                 bool logReply, std::string notSent) {
    // A request that never went out fails at the next frame, like one the network refused,
    // so callers always get their answer later, never from inside their own call.
    // The frame holds the item; the condition looks at it through a plain pointer.
    const LoadingItem* const waiting = item.get();
    if (!notSent.empty()) co_await engine::nextFrame();
    else co_await engine::waitUntil([waiting] { return waiting->www.isDone(); });

    if (!loadingDictionary.contains(item->requestNumber) || item->completed) co_return;
    item->completed = true;
    unregister(*item);
    const engine::WebRequest done = std::move(item->www);
    PathCounts& counts = byPath[item->path];

    std::string error = notSent;
    if (error.empty() && !done.succeeded()) error = errorText(done.body(), done.error());
    RequestFailure failure{{}, notSent.empty() ? done.statusCode() : 0,
                           notSent.empty() ? RequestFailure::readRetryAfter(done.retryAfter()) : std::nullopt};
    if (error.empty() && callback) {
        if (logReply) engine::Log::debug("reply from ", item->path, ": ", done.body());
        std::string unreadable;
        if (!callback(done.body(), unreadable))
            error = "the server's reply to " + item->path + " could not be read: " + unreadable;
    }
    if (error.empty()) {
        ++counts.succeeded;
        co_return;
    }
    ++counts.failed;
    counts.lastError = error;
    engine::Log::debug("request to ", item->path, " failed: ", error);
    failure.text = std::move(error);
    if (onError) onError(failure);
}

void ServerComponent::sendLater(std::chrono::seconds delay, std::function<void()> resend) {
    startRoutine(waitThenSend(std::chrono::steady_clock::now() + delay, std::move(resend)));
}

engine::Routine ServerComponent::waitThenSend(std::chrono::steady_clock::time_point at, std::function<void()> resend) {
    co_await engine::waitUntil([at] { return std::chrono::steady_clock::now() >= at; });
    resend();
}

void ServerComponent::unregister(const LoadingItem& item) {
    loadingDictionary.erase(item.requestNumber);
    const auto found = std::find_if(loadingItems.begin(), loadingItems.end(),
                                    [&item](const LoadingItemHandle& held) { return held.get() == &item; });
    if (found != loadingItems.end()) loadingItems.erase(found);
}

// Ends a request without running either callback. A null handle, an item with stoppable cleared
// and one no longer listed are left as they are, so a second stop of the same item does nothing.
void ServerComponent::stop(const LoadingItemHandle& item) {
    if (!item || !item->stoppable) return;
    const auto found = std::find(loadingItems.begin(), loadingItems.end(), item);
    if (found == loadingItems.end()) return;
    if (!item->completed) {
        item->completed = true;
        // The routine goes first, since its condition reads the www that is released next.
        stopRoutine(item->waitRoutine);
        item->www.release();
        ++byPath[item->path].stopped;
    }
    item->waitRoutine = {};
    loadingDictionary.erase(item->requestNumber);
    item->www = {};
    // The erase comes last because item may refer to this very element of the list and must not be
    // used afterwards.
    loadingItems.erase(found);
}

// Waits in place, up to about the limit, until the transfers are done, and returns how many are
// not. It drives the client alone and hands over no replies; the waiting routines do that when
// they next run. A limit of zero still polls once.
std::size_t ServerComponent::finishTransfers(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    client->poll();
    while (client->inFlight() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client->poll();
    }
    return client->inFlight();
}

void ServerComponent::stopAll() {
    // stop() erases from loadingItems, so the loop runs over a copy. Items with stoppable cleared
    // stay in flight.
    const std::vector<LoadingItemHandle> newestFirst(loadingItems.rbegin(), loadingItems.rend());
    for (const LoadingItemHandle& item : newestFirst) stop(item);
}

}  // namespace game
