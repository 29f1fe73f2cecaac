// The server's settings, read from defaults, then a JSON config file, then LANTERN_* environment
// variables, then command-line flags (each later source wins). Used by main and GameServer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server {

// Whom the server believes about a platform's users: the public keys that sign the platform's
// identity proofs (a PEM file; a relative path is read from the config directory) and the
// issuer and audience (the game's id on that platform) the proofs must name.
struct IdentityTrust {
    std::string keyFile;
    std::string issuer;
    std::string audience;
};

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8080;
    std::string databaseUrl; // default: sqlite: under the XDG data directory
    std::string signingSalt; // never logged
    std::string signingSaltFile; // default: the development salt file of scripts/dev-salt
    std::int64_t timeSkewSeconds = 300;
    int eventLoops = 0; // threads that hold the connections; 0: one per core
    int threads = 0; // workers that run requests against the database; 0: one per core, at least 8
    int maxConnections = 16384; // open at once; further connections are refused
    int dbConnections = 0; // 0: as many as threads
    std::string sqliteSynchronous = "full";
    int requestTimeoutSeconds = 10; // a request must arrive whole within this, from its first byte
    int boardCacheMs = 1000; // how stale a top-N list may be; 0 reads every list from the database

    double rateLimitPerSecond = 20; // per client address; 0 turns the limit off
    double rateLimitBurst = 40;
    double accountsPerMinute = 10; // new anonymous accounts per client address

    std::vector<std::string> modes = {"single_player", "ramadan"}; // the only modes with boards
    int tokensPerAccount = 10; // beyond this, issuing a token revokes the account's oldest
    int keepWeeks = 8; // weekly boards older than this many weeks are purged

    std::vector<std::string> trustedProxies; // addresses whose X-Forwarded-For is believed
    std::string geoipCountryV4 = "/usr/share/GeoIP/GeoIP.dat";
    std::string geoipCountryV6 = "/usr/share/GeoIP/GeoIPv6.dat";
    std::string geoipCity; // optional legacy city database; without it cities stay empty

    // Run tickets and the verification of run records.
    std::string ticketSecret; // the key tickets are signed with; never logged
    std::string ticketSecretFile; // default: ticket-secret in the data directory, made on first start
    int ticketSeconds = 86400; // how long a ticket may wait for its record
    std::string boards = "all"; // "verified": the run mode's boards show verified scores only
    std::string runMode = "single_player"; // the mode whose scores run records prove
    std::string recordDirectory; // default: records in the data directory
    std::string webRoot; // the web build's site (scripts/build-web), served beside the API; empty: none
    std::string verifyProgram; // run as `PROGRAM verify FILE ...`; default: this program
    int verifyWorkers = 0; // replays at once; 0: one per core
    int verifyCpuSeconds = 5; // CPU budget of one replay

    std::string tlsCertificate;
    std::string tlsKey;

    // Served by the configuration endpoints: allowed versions and store links per platform.
    std::map<std::string, std::string> entries;
    // Per platform name ("google", "apple"); retrieve and associate refuse other platforms.
    std::map<std::string, IdentityTrust> identityTrust;

    // Applies a JSON config file's members over the current values.
    void loadFile(const std::string& path);
    void loadEnvironment();
    // Flags of the form --name=value or --name value; throws on an unknown flag.
    void loadFlags(const std::vector<std::string>& flags);
    // Fills the defaults that depend on the environment, reads the salt file and the ticket
    // secret (making a new secret file the first time).
    void finish();
    // Throws with a readable reason when a setting is unusable.
    void validate() const;

    static std::string dataDirectory();
    static std::string configDirectory();
    static std::string usage();
};

} // namespace server
