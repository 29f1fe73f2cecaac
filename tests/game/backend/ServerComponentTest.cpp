#include "engine/core/Log.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/PendingScores.hpp"
#include "game/verify/RunTicketKeeper.hpp"
#include "tests/game/backend/BackendFixture.hpp"
#include "tests/support/FreePort.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace game;
using game::testing::BackendFixture;

namespace {

// What the callbacks of one request saw.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string error;
    long status = 0;
    std::optional<std::chrono::seconds> retryAfter;
    ProgressResponse record;

    OnSuccess<ProgressResponse> onSuccess() {
        return [this](const ProgressResponse& r) {
            ++successes;
            record = r;
        };
    }
    OnFailure onFailure() {
        return [this](const RequestFailure& failure) {
            ++failures;
            error = failure.text;
            status = failure.status;
            retryAfter = failure.retryAfter;
        };
    }
    int calls() const { return successes + failures; }
};

class RequestLayer : public BackendFixture {
protected:
    // The callbacks point into outcome, so the caller keeps it alive until the request has ended.
    // The local parameters die on return, so send must be done with the pointer by then. The final
    // false leaves the request unsigned.
    LoadingItemHandle sendTo(const std::string& url, Outcome& outcome, const char* method = "POST") {
        Parameters parameters{{"token", "t"}};
        return layer->send<ProgressResponse>(url, method, &parameters, outcome.onSuccess(), outcome.onFailure(), false);
    }
    // A failed ASSERT leaves only this helper, not the test, so after a timeout the caller's
    // checks still run. Settling after the first callback gives a second one the chance to be
    // counted.
    void waitFor(const Outcome& outcome) {
        ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return outcome.calls() > 0; }));
        settle();
    }
};

TEST_F(RequestLayer, EachFailureReachesTheErrorCallbackOnceWithAClearText) {
    struct Case {
        const char* name;
        std::function<void(testsupport::CaptureServer&)> behave;
        std::string expected;  // a part of the error text
    };
    // A failed status reports the body's message if the body is JSON and has one, and the status
    // line otherwise. The 503 body has JSON only after a leading "503 ", so as a whole it is not
    // JSON and "not this" must not be dug out of it. The three bad bodies with status 200 show
    // that an unreadable success counts as a failure.
    const std::vector<Case> cases{
        {"500 with a JSON message",
         [](auto& s) { s.answer({500, R"({"result":"error","message":"The score is not a whole number"})"}); },
         "The score is not a whole number"},
        {"500 without a message", [](auto& s) { s.answer({500, R"({"result":"error"})"}); },
         "HTTP/1.1 500 Internal Server Error"},
        {"500 with a body that is not JSON", [](auto& s) { s.answer({500, "<html>oops</html>", "text/html"}); },
         "HTTP/1.1 500 Internal Server Error"},
        {"a 503 body from a proxy", [](auto& s) { s.answer({503, R"(503 {"message":"not this"})", "text/plain"}); },
         "HTTP/1.1 503 Service Unavailable"},
        {"an empty error body", [](auto& s) { s.answer({401, ""}); }, "HTTP/1.1 401 Unauthorized"},
        {"a success body that is not JSON", [](auto& s) { s.answer({200, "<html>welcome</html>", "text/html"}); },
         "could not be read: the reply is not JSON"},
        {"a success body that is not an object", [](auto& s) { s.answer({200, "[1,2,3]"}); }, "could not be read"},
        {"a success body whose member has the wrong type", [](auto& s) { s.answer({200, R"({"progress":12})"}); },
         "could not be read"},
        {"a connection closed without a reply", [](auto& s) { s.closeEach(); }, "Empty reply from server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one server and one layer, so the behaviour is set anew before each
        // request.
        c.behave(server);
        Outcome outcome;
        sendTo(server.baseUrl() + "api", outcome);
        waitFor(outcome);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
    }
    // Each failure above must also have taken its item out of both containers; one left behind by
    // any case shows here.
    EXPECT_TRUE(layer->loadingItems.empty());
    EXPECT_TRUE(layer->loadingDictionary.empty());
}

TEST_F(RequestLayer, AFailureCarriesTheStatusAndTheWaitTheServerNames) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        std::function<void(testsupport::CaptureServer&)> behave;
        long status;
        std::optional<seconds> retryAfter;
        bool forLoad;
    };
    const std::string busy = R"({"result":"error","message":"busy"})";
    const std::vector<Case> cases{
        {"503 naming seconds", [&](auto& s) { s.answer({503, busy, "application/json", {}, {"Retry-After: 7"}}); }, 503,
         seconds(7), true},
        {"429 naming none", [&](auto& s) { s.answer({429, busy}); }, 429, std::nullopt, true},
        {"503 naming a date", [&](auto& s) { s.answer({503, busy, "application/json", {}, {"retry-after: Wed, 21 Oct 2026 07:28:00 GMT"}}); },
         503, std::nullopt, true},
        {"500 naming seconds", [&](auto& s) { s.answer({500, busy, "application/json", {}, {"Retry-After:  3 "}}); }, 500,
         seconds(3), false},
        {"no reply at all", [](auto& s) { s.closeEach(); }, 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.behave(server);
        Outcome outcome;
        sendTo(server.baseUrl() + "api", outcome);
        waitFor(outcome);
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.retryAfter, c.retryAfter);
        EXPECT_EQ((RequestFailure{outcome.error, outcome.status, outcome.retryAfter}.refusedForLoad()), c.forLoad);
    }
}

TEST(RequestFailure, TheWaitIsTheServersWithinBoundsElseADoublingBackoff) {
    using std::chrono::seconds;
    const std::vector<std::pair<std::string, std::optional<seconds>>> headers{
        {"12", seconds(12)}, {"0", seconds(0)}, {"", std::nullopt},   {"-1", std::nullopt},
        {"1.5", std::nullopt}, {"9x", std::nullopt}, {"99999999999", seconds(600)},
        {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
    };
    for (const auto& [header, read] : headers) EXPECT_EQ(RequestFailure::readRetryAfter(header), read) << header;
    struct Case {
        std::optional<seconds> retryAfter;
        int attempt;
        seconds wait;
    };
    const std::vector<Case> cases{
        {seconds(7), 1, seconds(7)},   {seconds(7), 5, seconds(7)},    {seconds(0), 1, seconds(1)},
        {std::nullopt, 1, seconds(5)}, {std::nullopt, 2, seconds(10)}, {std::nullopt, 4, seconds(40)},
        {std::nullopt, 8, seconds(600)}, {std::nullopt, 1000, seconds(600)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((RequestFailure{"busy", 503, c.retryAfter}.retryDelay(c.attempt)), c.wait) << c.attempt;
    }
}

TEST_F(RequestLayer, ARunRecordOrAScoreRefusedForLoadIsSentAgainAfterTheNamedWait) {
    const auto busy = [](int status) {
        return testsupport::CaptureServer::Reply{status, R"({"result":"error","message":"busy"})", "application/json",
                                                 {}, {"Retry-After: 1"}};
    };
    RunTicketKeeper::reset();
    RunRecord record;
    record.score = 420;
    const auto started = std::chrono::steady_clock::now();
    server.answerFirst({busy(503), busy(429)});
    RunTicketKeeper::upload("T.1.2.3.mac", record);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return RunTicketKeeper::counts().uploadsAccepted == 1; },
                                       std::chrono::seconds(20)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(RunTicketKeeper::counts().uploadsDeferred, 2);
    EXPECT_EQ(RunTicketKeeper::counts().uploadsRefused, 0);
    const std::vector<testsupport::CapturedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    for (const char* field : {"ticket", "value", "record"}) {
        EXPECT_EQ(asMap(sent[2].form()).at(field), asMap(sent[0].form()).at(field)) << field;
    }

    // Any other refusal is final.
    server.clear();
    server.answerFirst({{400, R"({"result":"error","message":"The run record is refused: the ticket is forged"})"}});
    RunTicketKeeper::upload("T.forged", record);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return RunTicketKeeper::counts().uploadsRefused == 1; }));
    EXPECT_EQ(RunTicketKeeper::counts().uploadsDeferred, 2);

    server.clear();
    server.answerFirst({busy(429)});
    PendingScores::submit("single_player", 1234);
    ASSERT_TRUE(captured(1));
    ASSERT_TRUE(testsupport::pumpUntil(engine, [] { return PendingScores::waiting("single_player") == 1234; }));
    ASSERT_TRUE(testsupport::pumpUntil(
        engine, [&] { return server.count() == 2 && layer->inFlight() == 0 && !PendingScores::waiting("single_player"); },
        std::chrono::seconds(20)));
    ASSERT_EQ(server.count(), 2u);
    EXPECT_EQ(asMap(server.requests()[1].form()).at("value"), "1234");
    RunTicketKeeper::reset();
}

TEST_F(RequestLayer, ATicketRefusedForLoadIsAskedForAgainAfterTheNamedWaitNotTheUsualPause) {
    RunTicketKeeper::reset();
    MyUtilities::setPlayerToken("tok-ticket");
    server.answerFirst({{503, R"({"result":"error","message":"busy"})", "application/json", {}, {"Retry-After: 1"}},
                        {200, R"({"result":"success","data":{"ticket":"T.9","seed":"77","expiresIn":3600}})"}});
    RunTicketKeeper::keepOneReady();
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return server.count() == 1 && layer->inFlight() == 0; }));
    // Asked again at once, the keeper waits; a second later (not the thirty seconds a failure
    // without a named wait takes) it asks and holds the ticket.
    RunTicketKeeper::keepOneReady();
    EXPECT_EQ(server.count(), 1u);
    ASSERT_TRUE(testsupport::pumpUntil(
        engine,
        [] {
            RunTicketKeeper::keepOneReady();
            return RunTicketKeeper::counts().ticketsReceived == 1;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(server.count(), 2u);
    const std::optional<RunTicketKeeper::Ticket> ticket = RunTicketKeeper::take();
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->seed, 77u);
    RunTicketKeeper::reset();
}

TEST_F(RequestLayer, AClosedPortAndAServerThatNeverAnswersFailToo) {
    Outcome refused;
    sendTo("http://127.0.0.1:" + std::to_string(testsupport::freePort()) + "/api", refused);
    waitFor(refused);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_NE(refused.error.find("onnect"), std::string::npos) << refused.error;

    server.hang();
    ServerSettings quick = ServerComponent::settings();
    quick.requestTimeout = std::chrono::milliseconds(300);
    const testsupport::ScopedServerSettings impatient(quick);
    engine::Engine other;
    ServerComponent::Instance = nullptr;
    ServerComponent& layerWithLimit = ServerComponent::ensure(other);
    Outcome hung;
    Parameters parameters;
    layerWithLimit.send<ProgressResponse>(server.baseUrl() + "api", "GET", &parameters, hung.onSuccess(), hung.onFailure(),
                                          false);
    ASSERT_TRUE(testsupport::pumpUntil(other, [&] { return hung.calls() > 0; }));
    EXPECT_EQ(hung.failures, 1);
    EXPECT_NE(hung.error.find("timed out"), std::string::npos) << hung.error;
    ServerComponent::Instance = layer;
}

TEST_F(RequestLayer, ASuccessReachesTheCallbackWithTheRecordAndAnyResult) {
    // The progress member is a string that itself holds JSON: its escaped quotes are undone once
    // and {"coins":3} arrives as text, not as an object. The unknown member extra does not spoil
    // the reply.
    server.answer({200, R"({"result":"nope","progress":"{\"coins\":3}","extra":[1]})"});
    Outcome outcome;
    engine::LogCapture log;
    sendTo(server.baseUrl() + "api", outcome, "GET");
    waitFor(outcome);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(outcome.record.result, "nope") << "the layer leaves the result to the caller";
    EXPECT_EQ(outcome.record.progress, R"({"coins":3})");
    EXPECT_TRUE(log.contains("reply from api")) << "replies other than sign-ins are logged";
}

TEST_F(RequestLayer, SignInRepliesAreNeverLogged) {
    server.answer({200, R"({"result":"success","data":{"token":"very-secret-token","user":{"name":"N"}}})"});
    engine::LogCapture log;
    std::string token;
    // The token doubles as the sign that the callback has run, so the log is searched only after
    // the reply was handled.
    GameService::anonymousLogin([&](const LoginResponse& r) { token = r.data->token; }, {});
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return !token.empty(); }));
    EXPECT_EQ(token, "very-secret-token");
    EXPECT_FALSE(log.contains("very-secret-token"));
}

TEST_F(RequestLayer, WithoutCallbacksNothingIsCalledAndTheOutcomeIsCounted) {
    server.answer({500, R"({"message":"no"})"});
    Parameters parameters;
    layer->send<ServerResponse>(server.baseUrl() + "api/v1/user/score", "POST", &parameters, {}, {}, false);
    // Without callbacks there is nothing to count, so the end of the request is seen by the
    // layer's list running empty.
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return layer->loadingItems.empty(); }));
    // The key is what followed the base URL in the request, without host or leading slash.
    const auto& counts = layer->requestsByPath().at("api/v1/user/score");
    EXPECT_EQ(counts.sent, 1);
    EXPECT_EQ(counts.failed, 1);
}

TEST_F(RequestLayer, AStoppedRequestCallsNothingAndStopAllSparesTheUnstoppable) {
    Outcome stopped, kept, stoppedAfterItsReply;
    const LoadingItemHandle first = sendTo(server.baseUrl() + "a", stopped);
    const LoadingItemHandle second = sendTo(server.baseUrl() + "b", kept);
    second->stoppable = false;
    EXPECT_EQ(layer->loadingItems.size(), 2u);
    layer->stopAll();
    EXPECT_TRUE(first->completed);
    EXPECT_FALSE(first->www);
    EXPECT_EQ(layer->loadingItems.size(), 1u);
    EXPECT_EQ(layer->loadingItems.front(), second);
    layer->stop(second);
    EXPECT_EQ(layer->loadingItems.size(), 1u) << "stop leaves an item that is not stoppable";

    waitFor(kept);
    EXPECT_EQ(kept.successes, 1);
    EXPECT_EQ(stopped.calls(), 0);

    // The request is at the server when the stop comes; its reply arrives afterwards and is
    // dropped.
    server.answer({200, R"({"result":"success"})", "application/json", std::chrono::milliseconds(150)});
    const LoadingItemHandle late = sendTo(server.baseUrl() + "c", stoppedAfterItsReply);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] {
        for (const auto& request : server.requests())
            if (request.target == "/c") return true;
        return false;
    }));
    const std::size_t answeredBefore = server.answered();
    layer->stop(late);
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return server.answered() > answeredBefore; }));
    settle();
    EXPECT_EQ(stoppedAfterItsReply.calls(), 0) << stoppedAfterItsReply.error;
    EXPECT_EQ(layer->requestsByPath().at("c").stopped, 1);
    layer->stop(late);
    EXPECT_TRUE(layer->loadingItems.empty()) << "stopping twice changes nothing";
}

TEST_F(RequestLayer, OfflineAndUnsignableRequestsFailAtTheNextFrameWithoutGoingOut) {
    ServerSettings offline = ServerComponent::settings();
    offline.offline = true;
    {
        const testsupport::ScopedServerSettings noNetwork(offline);
        engine::Engine other;
        ServerComponent::Instance = nullptr;
        ServerComponent& offlineLayer = ServerComponent::ensure(other);
        Outcome outcome;
        Parameters parameters;
        offlineLayer.send<ProgressResponse>(server.baseUrl() + "x", "POST", &parameters, outcome.onSuccess(),
                                            outcome.onFailure(), false);
        // A callback from within send would run before the caller had the returned handle, so even
        // a request that cannot go out reports its failure from a later frame.
        EXPECT_EQ(outcome.calls(), 0) << "never from inside send";
        other.step(1.0f / 60.0f);
        other.step(1.0f / 60.0f);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_NE(outcome.error.find("offline"), std::string::npos);
        ServerComponent::Instance = layer;
    }
    // Copied after the offline block has closed, so that the failure below comes from the missing
    // salt and not from being offline.
    ServerSettings saltless = ServerComponent::settings();
    saltless.salt.clear();
    {
        const testsupport::ScopedServerSettings noSalt(saltless);
        engine::Engine other;
        ServerComponent::Instance = nullptr;
        ServerComponent& unsignedLayer = ServerComponent::ensure(other);
        Outcome outcome;
        Parameters parameters{{"value", "1"}};
        // The final true asks for a signature, which cannot be made without a salt.
        unsignedLayer.send<ProgressResponse>(server.baseUrl() + "x", "POST", &parameters, outcome.onSuccess(),
                                             outcome.onFailure(), true);
        other.step(1.0f / 60.0f);
        other.step(1.0f / 60.0f);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_NE(outcome.error.find("signing salt"), std::string::npos);
        ServerComponent::Instance = layer;
    }
    // Both blocks aimed at this server, so one count of zero covers them; the extra frames come
    // first to let a stray request show.
    settle(5);
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(RequestLayer, TheDumpCountsRequestsByPathAndShowsNoSecret) {
    MyUtilities::setPlayerToken("tok-in-dump");
    server.answer({401, R"({"result":"error","message":"The request time stamp is too far from the server's time"})"});
    GameService::submitScore("single_player", "10");
    GameService::getProgress({}, {});
    ASSERT_TRUE(testsupport::pumpUntil(engine, [&] { return layer->loadingItems.empty(); }));
    const nlohmann::json dump = engine.stateReport().collect()["backend"];
    EXPECT_EQ(dump["requests"]["/api/v1/user/score"]["sent"], 1);
    EXPECT_EQ(dump["requests"]["/api/v1/user/score"]["failed"], 1);
    EXPECT_EQ(dump["requests"]["/api/v1/user/progress"]["sent"], 1);
    EXPECT_EQ(dump["inFlight"], 0);
    // Searching the whole dump as text finds a secret at any depth and under any key.
    const std::string text = dump.dump();
    EXPECT_EQ(text.find("tok-in-dump"), std::string::npos);
    EXPECT_EQ(text.find(testsupport::testSalt), std::string::npos);
    EXPECT_EQ(text.find("hash"), std::string::npos);
}

}  // namespace
