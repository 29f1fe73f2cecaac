// The request layer between the game and its server: every request of GameService goes out
// through send(), which stamps the time, moves the bearer token into the "Authorization"
// header, signs when asked (protocol's RequestSignature), sends a form
// POST or a GET with a query over the engine's WebClient, and hands the reply, read into the
// record the caller asked for, or an error text to the caller's callbacks on the main thread.
// One per program, on a persistent object of its own ("singlton ServerComponent"); scene
// builders make it with ensure() and everything else reaches it through Instance.
#pragma once

#include "engine/core/Component.hpp"
#include "game/backend/LoadingItem.hpp"
#include "game/backend/ServerResponse.hpp"
#include "game/backend/ServerSettings.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {
class Engine;
class WebClient;
}  // namespace engine

namespace game {

// A request's parameters, name to value; std::map keeps them in ascending name order, the
// order the signature takes them in.
using Parameters = std::map<std::string, std::string>;
template <class Record>
using OnSuccess = std::function<void(const Record&)>;

// Why a request failed: the text for the player or the log, the reply's HTTP status (0 when
// no reply came: offline, no connection, a time-out) and the wait the server asked for in
// Retry-After. It reads as its text, so a callback that shows only the text takes a string.
struct RequestFailure {
    std::string text;
    long status = 0;
    std::optional<std::chrono::seconds> retryAfter;

    operator const std::string&() const { return text; }

    // 429 and 503 are the server's "not now": what it refused for load is worth sending again.
    bool refusedForLoad() const { return status == 429 || status == 503; }
    // How long to wait before the attempt-th resend (1 for the first) of a request refused for
    // load: the server's Retry-After when it sent one, else a backoff that doubles from 5 s;
    // both bounded to 10 minutes, so a bad header cannot park a record for good.
    std::chrono::seconds retryDelay(int attempt) const;
    // The Retry-After header's delta-seconds; nothing for a date or anything else.
    static std::optional<std::chrono::seconds> readRetryAfter(const std::string& header);
};
using OnFailure = std::function<void(const RequestFailure&)>;

class ServerComponent : public engine::Component {
public:
    static ServerComponent* Instance;
    static constexpr const char* objectName = "singlton ServerComponent";

    // Requests in flight, in sending order, and the same found by their request number.
    std::list<LoadingItemHandle> loadingItems;
    std::map<std::uint64_t, LoadingItemHandle> loadingDictionary;
    // The signing salt; never sent, stored or logged.
    std::string encStr;

    // The settings of the layer (the environment's until set) and GameService::path; they
    // apply to requests sent from then on. The window and the runner set them from their
    // command line before the first scene.
    static void useSettings(const ServerSettings& settings);
    static const ServerSettings& settings();

    // The layer of the program, made on its own persistent object on first use.
    static ServerComponent& ensure(engine::Engine& engine);

    // Whole seconds since 1970-01-01 00:00:00 UTC.
    static std::int32_t time();
    // 32 lower-case hexadecimal digits of the MD5 digest of the text's bytes.
    static std::string MD5Hash(const std::string& text);

    // Sends a request and returns its handle at once; the reply reaches callback (read as a
    // Record) or onError later, on the main thread, at most one of them, never after a stop.
    // service is the full URL; method "POST" sends a form, anything else a GET. parameters
    // may be null; send adds "time" (and "hash" when isSecure) and takes "token" out.
    template <class Record>
    LoadingItemHandle send(const std::string& service, const std::string& method, Parameters* parameters,
                           OnSuccess<Record> callback, OnFailure onError, bool isSecure) {
        static_assert(std::is_base_of_v<ServerResponse, Record>, "replies are read into ServerResponse records");
        ReplyHandler handler;
        if (callback) {
            handler = [callback = std::move(callback)](const std::string& body, std::string& error) {
                Record record;
                if (!readReply(body, record, error)) return false;
                callback(record);
                return true;
            };
        }
        return sendRequest(service, method, parameters, std::move(handler), std::move(onError), isSecure,
                           !std::is_same_v<Record, LoginResponse>);
    }

    // Runs resend once delay has passed on the real-time clock (never the run's time or its
    // random source, so a run plays the same however its requests fare), at a frame; dropped
    // with the layer. For requests the server refused for load.
    void sendLater(std::chrono::seconds delay, std::function<void()> resend);

    // Cancels one request: neither of its callbacks runs. Nothing for an item that is not in
    // flight or not stoppable.
    void stop(const LoadingItemHandle& item);
    // Stops every stoppable request, the last sent first.
    void stopAll();

    // Lets the transfers in flight run to their end, for at most limit, without a frame: for a
    // program that is about to exit after its last frame, so that what it sent arrives. No
    // callback runs. Gives the number of transfers still unfinished.
    std::size_t finishTransfers(std::chrono::milliseconds limit);

    // What the dump's "backend" section shows: per path, the requests sent and how they ended.
    struct PathCounts {
        int sent = 0;
        int succeeded = 0;
        int failed = 0;
        int stopped = 0;
        std::string lastError;
    };
    const std::map<std::string, PathCounts, std::less<>>& requestsByPath() const { return byPath; }
    std::size_t inFlight() const { return loadingItems.size(); }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // Reads a success body and calls the caller's callback; false with a reason when the body
    // is not the record asked for.
    using ReplyHandler = std::function<bool(const std::string& body, std::string& error)>;

    LoadingItemHandle sendRequest(const std::string& service, const std::string& method, Parameters* parameters,
                                  ReplyHandler handler, OnFailure onError, bool isSecure, bool logReply);
    // notSent: why the request did not go out (offline, no salt); empty when it did.
    engine::Routine waitForCallback(LoadingItemHandle item, ReplyHandler callback, OnFailure onError, bool logReply,
                                    std::string notSent);
    engine::Routine waitThenSend(std::chrono::steady_clock::time_point at, std::function<void()> resend);
    void unregister(const LoadingItem& item);
    std::string pathOf(const std::string& service) const;

    std::shared_ptr<engine::WebClient> client;
    ServerSettings active;
    std::map<std::string, PathCounts, std::less<>> byPath;
    std::uint64_t nextRequestNumber = 1;
    std::uint64_t reportToken = 0;
    bool duplicate = false;
};

}  // namespace game
