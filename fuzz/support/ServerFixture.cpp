// Built once per fuzzing process; the database file and the platform's key live in a folder
// of their own, removed when the process ends.
#include "fuzz/support/ServerFixture.hpp"

#include "server/ServerConfig.hpp"
#include "server/api/GameApi.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/api/SignatureCheck.hpp"
#include "server/common/Crypto.hpp"
#include "server/common/ManualClock.hpp"
#include "server/http/AccessLog.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/GameStore.hpp"
#include "server/storage/Migrations.hpp"
#include "tests/server/ProofMinter.hpp"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace fuzz {

namespace {
// A status outside this set makes answer abort. 500 is absent for that reason, and a status the
// API newly starts to send must be added here first.
const std::set<int> expectedStatuses = {200, 400, 401, 403, 404, 405, 409, 413, 429, 501, 503};
} // namespace

// The order of the fields matters: they are built from top to bottom and destroyed in reverse. The
// locator and the signer read config, the signer takes the clock, and the log's callback writes
// lastNote, so each of these stands before its user. On the way down the API goes first, then the
// store, then the database under them.
struct ServerFixture::Parts {
    explicit Parts(const server::ServerConfig& given)
        : config(given), clock(ServerFixture::now), geo(config.geoipCountryV4, config.geoipCountryV6, config.geoipCity),
          log(false, [this](const std::string& line) { lastNote = line; }),
          signer(config.signingSalt, config.timeSkewSeconds, clock) {}

    const server::ServerConfig config;
    server::ManualClock clock;
    server::GeoLocator geo;
    std::string lastNote;
    server::AccessLog log;
    server::SignatureCheck signer;
    std::unique_ptr<server::Database> database;
    std::unique_ptr<server::GameStore> store;
    std::unique_ptr<server::GameApi> api;
};

ServerFixture& ServerFixture::get() {
    static ServerFixture fixture;
    return fixture;
}

ServerFixture::ServerFixture() {
    // mkdtemp writes the real name over the six X's in place, so from here on folder_ names the
    // folder that was made.
    folder_ = (std::filesystem::temp_directory_path() / "lantern-fuzz-server-XXXXXX").string();
    if (mkdtemp(folder_.data()) == nullptr) std::abort();
    const std::string keyFile = folder_ + "/platform-keys.pem";
    // The stream is a temporary, closed at the end of this statement, so the key file is complete
    // before the API is built with its path.
    std::ofstream(keyFile) << server::testing::ProofMinter(server::testing::ProofMinter::Kind::Ec).publicKeyPem();

    server::ServerConfig config;
    config.databaseUrl = "sqlite:" + folder_ + "/game.db";
    config.signingSalt = salt;
    config.sqliteSynchronous = "normal";
    config.dbConnections = 1;
    config.threads = 1;
    config.rateLimitPerSecond = 0;
    config.trustedProxies = {peer};
    config.entries = {{"android_version", "1.0"}, {"ios_version", "1.0"}};
    config.identityTrust["fuzz"] = {keyFile, "test-issuer", "test-game"};
    // Parts keeps its own copy of the configuration. What follows is built from parts.config,
    // since the local one is gone when the constructor returns.
    parts_ = std::make_unique<Parts>(config);
    Parts& parts = *parts_;
    parts.database = server::Database::open(parts.config.databaseUrl, {1, parts.config.sqliteSynchronous});
    // The tables must exist before the store is used, and createPlayer below writes to them at
    // once.
    server::Migrations::apply(*parts.database);
    parts.store = std::make_unique<server::GameStore>(*parts.database, parts.clock,
                                                      std::chrono::milliseconds(parts.config.boardCacheMs));
    // The store is handed the SHA-256 of the token in hex, while requests carry the token itself.
    parts.store->createPlayer("Fuzz", server::Crypto::sha256Hex(token), server::Location{});
    parts.api = std::make_unique<server::GameApi>(*parts.store, parts.config, parts.clock, parts.geo, parts.log);
}

ServerFixture::~ServerFixture() {
    // The database has to be closed before its file is removed. Left to the member's own
    // destruction, that would happen only after this body had deleted the folder.
    parts_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ServerFixture::clientAddress(const server::HttpRequest& request) {
    return parts_->api->clientAddress(request);
}

server::HttpResponse ServerFixture::answer(server::HttpRequest& request) {
    Parts& parts = *parts_;
    for (auto& [name, value] : request.params) {
        if (name == "hash" && value == "sign") {
            std::map<std::string, std::string> signedParams;
            // emplace does not overwrite, so a name sent twice is signed with its first value.
            for (const auto& [otherName, otherValue] : request.params) signedParams.emplace(otherName, otherValue);
            value = parts.signer.sign(signedParams);
        }
    }
    // Cleared for each request, so that the report below cannot show a note left by an earlier
    // one.
    parts.lastNote.clear();
    std::optional<server::HttpResponse> response = parts.api->answerAtOnce(request);
    if (!response) response = parts.api->handle(request);
    // With exceptions turned off, parse returns a discarded value for text that is not JSON. An
    // empty body counts as such and aborts too.
    if (!expectedStatuses.contains(response->status) ||
        nlohmann::json::parse(response->body, nullptr, false).is_discarded()) {
        std::fprintf(stderr, "fuzz: %s %s answered %d: %s\n%s\n", request.method.c_str(), request.path.c_str(),
                     response->status, response->body.c_str(), parts.lastNote.c_str());
        std::abort();
    }
    return std::move(*response);
}

} // namespace fuzz
