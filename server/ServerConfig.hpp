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
    int maxConnections = 16384; // open at once; near it idle ones are closed, beyond it new ones refused
    // Per client address (an IPv6 /64 counts as one); a carrier's NAT puts many players behind
    // one address, so this stays high. Trusted proxies have no such limit. 0: no limit.
    int connectionsPerAddress = 1000;
    int firstByteTimeoutSeconds = 5; // a new connection must start its request within this
    int dbConnections = 0; // 0: as many as threads
    int loopDbConnections = 4; // PostgreSQL: each event loop's own, for the score submits it sends itself
    std::string sqliteSynchronous = "full";
    int requestTimeoutSeconds = 10; // a request must arrive whole within this, from its first byte
    int boardCacheMs = 1000; // how stale a top-N list may be; 0 reads every list from the database

    double rateLimitPerSecond = 20; // per client address; 0 turns the limit off
    double rateLimitBurst = 40;
    double accountsPerMinute = 10; // new anonymous accounts per client address
    // Identity proofs whose lifetime (exp minus iat, or exp minus now without iat) is longer are refused.
    std::int64_t identityProofLifetimeSeconds = 86400;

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
    std::string boards = "verified"; // "all" (development): boards show every submitted score
    std::string runMode = "single_player"; // the mode whose scores run records prove
    std::string eventMode = "ramadan"; // the mode that counts what verified runs collected for the event
    int ticketsPerAccount = 10; // unused tickets an account holds; a new one beyond revokes the oldest
    int recordsPerAccount = 4; // records of one account waiting for their replay
    int recordsWaiting = 1000; // records waiting on the whole cluster; beyond, uploads get 503
    int verifyLeaseSeconds = 90; // how long a server holds a record it replays before another may
    std::string recordDirectory; // default: records in the data directory
    std::string webRoot; // the web build's site (scripts/build-web), served beside the API; empty: none
    std::string verifyProgram; // run as `PROGRAM verify FILE ...`; default: this program
    int verifyWorkers = 0; // replays at once; 0: one per core
    int verifyCpuSeconds = 5; // CPU budget of one replay
    int verifyWallSeconds = 60; // a replay still running after this long is killed
    int verifyMemoryMegabytes = 1024; // address space of one replay
    int verifyFileMegabytes = 16; // the largest file a replay may write

    // The Prometheus endpoint (/metrics) listens on its own address, never on the public port;
    // empty: no endpoint, and nothing is counted.
    std::string metricsListen;
    int metricsPort = 9464; // 0: any free port
    std::string logFormat = "text"; // "json": one JSON object a line, for log collectors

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
    // Only the database's default: all that the operator's commands need.
    void finishDatabase();
    // Throws with a readable reason when a setting is unusable.
    void validate() const;

    static std::string dataDirectory();
    static std::string configDirectory();
    static std::string usage();
};

} // namespace server
