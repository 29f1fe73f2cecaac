// Parsing of the three setting sources and the salt file.
#include "server/ServerConfig.hpp"

#include "protocol/RequestSignature.hpp"
#include "server/common/Crypto.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace server {

namespace {

using Setter = std::function<void(ServerConfig&, const std::string&)>;

// Cuts the text at commas and drops empty pieces, so "a,,b" gives a and b, while spaces stay part
// of an item. An empty text gives an empty list; for modes, validate() then refuses it.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

// One table of settings shared by the environment and the flags, so both always know the same names.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"listen", [](ServerConfig& c, const std::string& v) { c.listen = v; }},
        {"port", [](ServerConfig& c, const std::string& v) { c.port = std::stoi(v); }},
        {"database", [](ServerConfig& c, const std::string& v) { c.databaseUrl = v; }},
        {"signing-salt-file", [](ServerConfig& c, const std::string& v) { c.signingSaltFile = v; }},
        {"time-skew", [](ServerConfig& c, const std::string& v) { c.timeSkewSeconds = std::stoll(v); }},
        {"event-loops", [](ServerConfig& c, const std::string& v) { c.eventLoops = std::stoi(v); }},
        {"threads", [](ServerConfig& c, const std::string& v) { c.threads = std::stoi(v); }},
        {"max-connections", [](ServerConfig& c, const std::string& v) { c.maxConnections = std::stoi(v); }},
        {"connections-per-address", [](ServerConfig& c, const std::string& v) { c.connectionsPerAddress = std::stoi(v); }},
        {"first-byte-timeout", [](ServerConfig& c, const std::string& v) { c.firstByteTimeoutSeconds = std::stoi(v); }},
        {"identity-proof-lifetime",
         [](ServerConfig& c, const std::string& v) { c.identityProofLifetimeSeconds = std::stoll(v); }},
        {"db-connections", [](ServerConfig& c, const std::string& v) { c.dbConnections = std::stoi(v); }},
        {"loop-db-connections", [](ServerConfig& c, const std::string& v) { c.loopDbConnections = std::stoi(v); }},
        {"sqlite-synchronous", [](ServerConfig& c, const std::string& v) { c.sqliteSynchronous = v; }},
        {"request-timeout", [](ServerConfig& c, const std::string& v) { c.requestTimeoutSeconds = std::stoi(v); }},
        {"board-cache-ms", [](ServerConfig& c, const std::string& v) { c.boardCacheMs = std::stoi(v); }},
        {"rate-limit", [](ServerConfig& c, const std::string& v) { c.rateLimitPerSecond = std::stod(v); }},
        {"rate-burst", [](ServerConfig& c, const std::string& v) { c.rateLimitBurst = std::stod(v); }},
        {"accounts-per-minute", [](ServerConfig& c, const std::string& v) { c.accountsPerMinute = std::stod(v); }},
        {"trusted-proxies", [](ServerConfig& c, const std::string& v) { c.trustedProxies = splitList(v); }},
        {"modes", [](ServerConfig& c, const std::string& v) { c.modes = splitList(v); }},
        {"tokens-per-account", [](ServerConfig& c, const std::string& v) { c.tokensPerAccount = std::stoi(v); }},
        {"keep-weeks", [](ServerConfig& c, const std::string& v) { c.keepWeeks = std::stoi(v); }},
        {"geoip-country-v4", [](ServerConfig& c, const std::string& v) { c.geoipCountryV4 = v; }},
        {"geoip-country-v6", [](ServerConfig& c, const std::string& v) { c.geoipCountryV6 = v; }},
        {"geoip-city", [](ServerConfig& c, const std::string& v) { c.geoipCity = v; }},
        {"metrics-listen", [](ServerConfig& c, const std::string& v) { c.metricsListen = v; }},
        {"metrics-port", [](ServerConfig& c, const std::string& v) { c.metricsPort = std::stoi(v); }},
        {"log-format", [](ServerConfig& c, const std::string& v) { c.logFormat = v; }},
        {"tls-certificate", [](ServerConfig& c, const std::string& v) { c.tlsCertificate = v; }},
        {"tls-key", [](ServerConfig& c, const std::string& v) { c.tlsKey = v; }},
        {"ticket-secret-file", [](ServerConfig& c, const std::string& v) { c.ticketSecretFile = v; }},
        {"ticket-seconds", [](ServerConfig& c, const std::string& v) { c.ticketSeconds = std::stoi(v); }},
        {"boards", [](ServerConfig& c, const std::string& v) { c.boards = v; }},
        {"run-mode", [](ServerConfig& c, const std::string& v) { c.runMode = v; }},
        {"event-mode", [](ServerConfig& c, const std::string& v) { c.eventMode = v; }},
        {"tickets-per-account", [](ServerConfig& c, const std::string& v) { c.ticketsPerAccount = std::stoi(v); }},
        {"records-per-account", [](ServerConfig& c, const std::string& v) { c.recordsPerAccount = std::stoi(v); }},
        {"records-waiting", [](ServerConfig& c, const std::string& v) { c.recordsWaiting = std::stoi(v); }},
        {"verify-lease-seconds", [](ServerConfig& c, const std::string& v) { c.verifyLeaseSeconds = std::stoi(v); }},
        {"record-directory", [](ServerConfig& c, const std::string& v) { c.recordDirectory = v; }},
        {"web-root", [](ServerConfig& c, const std::string& v) { c.webRoot = v; }},
        {"verify-program", [](ServerConfig& c, const std::string& v) { c.verifyProgram = v; }},
        {"verify-workers", [](ServerConfig& c, const std::string& v) { c.verifyWorkers = std::stoi(v); }},
        {"verify-cpu-seconds", [](ServerConfig& c, const std::string& v) { c.verifyCpuSeconds = std::stoi(v); }},
        {"verify-wall-seconds", [](ServerConfig& c, const std::string& v) { c.verifyWallSeconds = std::stoi(v); }},
        {"verify-memory-megabytes", [](ServerConfig& c, const std::string& v) { c.verifyMemoryMegabytes = std::stoi(v); }},
        {"verify-file-megabytes", [](ServerConfig& c, const std::string& v) { c.verifyFileMegabytes = std::stoi(v); }},
    };
    return table;
}

// Turns a table name into its variable: event-loops becomes LANTERN_EVENT_LOOPS. The cast to
// unsigned char is needed because std::toupper is undefined for negative char values.
std::string envName(const std::string& setting) {
    std::string name = "LANTERN_";
    for (const char c : setting) {
        name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

// A variable that is set but empty counts as unset. The XDG value is returned as it stands, and
// the fallback is appended only to HOME, or to the current directory when HOME is missing too.
std::string homeBased(const char* xdgVariable, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback;
}

// Gives a JSON value the form it would have on the command line, so that the same setters can read
// it. A string must not go through dump(), which would keep its quotes; the number 8080 becomes
// the text 8080.
std::string valueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The secret of a server that was given none: made once from the random source and kept
// readable by the owner only, so tickets stay valid across restarts.
std::string readOrMakeSecret(const std::string& file) {
    // A file that opens is either used or refused, but never replaced: a new secret would
    // invalidate the tickets signed with the old one.
    if (std::ifstream in(file); in) {
        std::string secret;
        std::getline(in, secret);
        if (secret.size() < 32) {
            throw std::runtime_error("the ticket secret in " + file + " is shorter than 32 characters");
        }
        return secret;
    }
    // On a first start the data directory may not exist yet, and open() creates only the file
    // itself.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string secret = Crypto::newToken();
    // O_EXCL makes the call fail if the file has appeared since the check above, as when two
    // servers start together; the later one then throws instead of overwriting a secret already in
    // use. The mode is given at creation, so there is no moment at which other users could open
    // the file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const std::string line = secret + "\n";
    // A short write counts as a failure, because a cut secret would differ from the one returned
    // here. The newline is harmless: getline() strips it on the next start.
    const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot write the ticket secret to " + file);
    }
    return secret;
}

} // namespace

// With HOME=/home/game and no XDG variable this is /home/game/.local/share/lantern-run. finish()
// puts the default database, the run records and the ticket secret under it.
std::string ServerConfig::dataDirectory() { return homeBased("XDG_DATA_HOME", ".local/share") + "/lantern-run"; }

std::string ServerConfig::configDirectory() { return homeBased("XDG_CONFIG_HOME", ".config") + "/lantern-run"; }

// Members are applied one after another, so after an exception the settings may be half changed
// and should not be used.
void ServerConfig::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read the config file " + path);
    }
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, true, true);
    if (!json.is_object()) {
        throw std::runtime_error("the config file must hold a JSON object");
    }
    for (const auto& [key, value] : json.items()) {
        // The salt and the ticket secret are taken here and in loadEnvironment() but are not in
        // the setters table. No flag sets them directly; the flags only name the files that hold
        // them.
        if (key == "signing-salt") {
            signingSalt = value.get<std::string>();
        } else if (key == "ticket-secret") {
            ticketSecret = value.get<std::string>();
        } else if (key == "config") {
            // Entries are merged one by one: a key that is already present gets the new value, the
            // others stay. A value that is not a string is kept as its JSON text.
            for (const auto& [entry, text] : value.items()) {
                entries[entry] = valueText(text);
            }
        } else if (key == "identity-proof") {
            // A missing member becomes an empty string here and is reported by validate(), which
            // can name the platform.
            for (const auto& [platform, trust] : value.items()) {
                identityTrust[platform] = IdentityTrust{trust.value("key-file", std::string()),
                                                        trust.value("issuer", std::string()),
                                                        trust.value("audience", std::string())};
            }
        } else if (key == "trusted-proxies" && value.is_array()) {
            // Only the array form is handled here. A string such as "a,b" fails the is_array()
            // test and goes on to the setters table, where splitList() cuts it.
            trustedProxies = value.get<std::vector<std::string>>();
        } else if (key == "modes" && value.is_array()) {
            modes = value.get<std::vector<std::string>>();
        } else if (const auto setter = setters().find(key); setter != setters().end()) {
            setter->second(*this, valueText(value));
        } else {
            // Refusing unknown names keeps a misspelt setting from passing unnoticed while its
            // default stays in force.
            throw std::runtime_error("unknown setting in the config file: " + key);
        }
    }
}

void ServerConfig::loadEnvironment() {
    for (const auto& [name, setter] : setters()) {
        if (const char* value = std::getenv(envName(name).c_str())) {
            setter(*this, value);
        }
    }
    if (const char* salt = std::getenv(protocol::RequestSignature::saltVariable); salt && *salt) {
        signingSalt = salt;
    }
    if (const char* secret = std::getenv("LANTERN_TICKET_SECRET"); secret && *secret) {
        ticketSecret = secret;
    }
}

void ServerConfig::loadFlags(const std::vector<std::string>& flags) {
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const std::string& flag = flags[i];
        if (!flag.starts_with("--")) {
            throw std::runtime_error("unexpected argument: " + flag);
        }
        std::string name = flag.substr(2);
        std::string value;
        // Only the first equals sign separates, so a value may contain more of them:
        // --database=x?a=b gives the value x?a=b.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (i + 1 < flags.size()) {
            // Takes the next argument whatever it looks like and moves the loop past it, so it is
            // not read as a flag of its own.
            value = flags[++i];
        } else {
            throw std::runtime_error("the flag --" + name + " needs a value");
        }
        // Skipped only now, after its value has been consumed; otherwise the file name would be
        // the next argument and be refused as unexpected.
        if (name == "config") {
            continue; // read before the environment by main
        }
        const auto setter = setters().find(name);
        if (setter == setters().end()) {
            throw std::runtime_error("unknown flag --" + name);
        }
        setter->second(*this, value);
    }
}

void ServerConfig::finishDatabase() {
    if (databaseUrl.empty()) {
        databaseUrl = "sqlite:" + dataDirectory() + "/server.db";
    }
}

void ServerConfig::finish() {
    finishDatabase();
    if (threads <= 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        threads = cores < 8 ? 8 : static_cast<int>(cores);
    }
    if (eventLoops <= 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        eventLoops = cores < 1 ? 1 : static_cast<int>(cores);
    }
    if (dbConnections <= 0) {
        dbConnections = threads;
    }
    if (loopDbConnections <= 0) {
        loopDbConnections = 1;
    }
    for (auto& [platform, trust] : identityTrust) {
        if (!trust.keyFile.empty() && trust.keyFile.front() != '/') {
            trust.keyFile = configDirectory() + "/" + trust.keyFile;
        }
    }
    if (signingSalt.empty()) {
        const std::string file = signingSaltFile.empty() ? configDirectory() + "/" + protocol::RequestSignature::saltFileName : signingSaltFile;
        std::ifstream in(file);
        if (!in) {
            throw std::runtime_error("no signing salt: set LANTERN_SIGNING_SALT, \"signing-salt\" in the config file, "
                                     "or create " + file + " (scripts/dev-salt does for development)");
        }
        std::getline(in, signingSalt);
    }
    if (recordDirectory.empty()) {
        recordDirectory = dataDirectory() + "/records";
    }
    if (verifyProgram.empty()) {
        std::error_code error;
        verifyProgram = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    if (ticketSecret.empty()) {
        ticketSecret = readOrMakeSecret(ticketSecretFile.empty() ? dataDirectory() + "/ticket-secret" : ticketSecretFile);
    }
}

void ServerConfig::validate() const {
    if (signingSalt.size() != protocol::RequestSignature::saltLength) {
        throw std::runtime_error("the signing salt must be " + std::to_string(protocol::RequestSignature::saltLength) +
                                 " characters long");
    }
    if (!protocol::RequestSignature::isValidSalt(signingSalt)) {
        throw std::runtime_error("the signing salt must be printable ASCII");
    }
    if (port < 0 || port > 65535) {
        throw std::runtime_error("the port must be between 0 and 65535");
    }
    if (timeSkewSeconds < 1) {
        throw std::runtime_error("the allowed time skew must be at least one second");
    }
    if (requestTimeoutSeconds < 1) {
        throw std::runtime_error("the request timeout must be at least one second");
    }
    if (modes.empty()) {
        throw std::runtime_error("modes must name at least one game mode");
    }
    if (tokensPerAccount < 1 || keepWeeks < 1) {
        throw std::runtime_error("tokens-per-account and keep-weeks must be at least 1");
    }
    if (maxConnections < 1) {
        throw std::runtime_error("max-connections must be at least 1");
    }
    if (connectionsPerAddress < 0 || firstByteTimeoutSeconds < 1) {
        throw std::runtime_error("connections-per-address must be 0 or more, first-byte-timeout at least 1");
    }
    if (identityProofLifetimeSeconds < 60) {
        throw std::runtime_error("identity-proof-lifetime must be at least 60 seconds");
    }
    if (tlsCertificate.empty() != tlsKey.empty()) {
        throw std::runtime_error("TLS needs both a certificate and a key");
    }
    for (const auto& [platform, trust] : identityTrust) {
        if (trust.keyFile.empty() || trust.issuer.empty() || trust.audience.empty()) {
            throw std::runtime_error("identity-proof of " + platform + " needs \"key-file\", \"issuer\" and \"audience\"");
        }
    }
    if (boards != "all" && boards != "verified") {
        throw std::runtime_error("boards must be all or verified");
    }
    if (ticketSeconds < 60 || verifyCpuSeconds < 1 || verifyWorkers < 0) {
        throw std::runtime_error("ticket-seconds must be at least 60, verify-cpu-seconds at least 1");
    }
    if (ticketsPerAccount < 1 || recordsPerAccount < 1 || recordsWaiting < 1) {
        throw std::runtime_error("tickets-per-account, records-per-account and records-waiting must be at least 1");
    }
    // A lease that ran out while its replay still ran would let a second server replay the record.
    if (verifyLeaseSeconds <= verifyWallSeconds) {
        throw std::runtime_error("verify-lease-seconds must be longer than verify-wall-seconds");
    }
    if (verifyWallSeconds < verifyCpuSeconds || verifyMemoryMegabytes < 64 || verifyFileMegabytes < 1) {
        throw std::runtime_error("verify-wall-seconds must be at least verify-cpu-seconds, verify-memory-megabytes at least 64, "
                                 "verify-file-megabytes at least 1");
    }
    if (!ticketSecret.empty() && ticketSecret.size() < 32) {
        throw std::runtime_error("the ticket secret must be at least 32 characters long");
    }
    if (metricsPort < 0 || metricsPort > 65535) {
        throw std::runtime_error("metrics-port must be between 0 and 65535");
    }
    if (logFormat != "text" && logFormat != "json") {
        throw std::runtime_error("log-format must be text or json");
    }
    if (sqliteSynchronous != "full" && sqliteSynchronous != "normal") {
        throw std::runtime_error("sqlite-synchronous must be full or normal");
    }
}

std::string ServerConfig::usage() {
    std::string text = "usage: game-server [serve|migrate] [--config FILE] [--name value ...]\n"
                       "       game-server seed --players N [--tokens COUNT FILE] [--mode M] [--name value ...]\n"
                       "       game-server seed --development [--players N] [--name value ...]\n"
                       "       game-server admin ACTION ...   operator's tools (game-server admin help)\n"
                       "       game-server verify FILE [--seed N] [--score S] [--progress JSON]   play a run record back and say whether\n"
                       "                 its score holds (and is S, from the seed N)\n"
                       "settings (flag --name, environment LANTERN_NAME, config file member \"name\"):\n";
    for (const auto& [name, setter] : setters()) {
        text += "  " + name + "\n";
    }
    text += "the salt itself: LANTERN_SIGNING_SALT or the config member \"signing-salt\"\n";
    text += "the ticket secret itself: LANTERN_TICKET_SECRET or the config member \"ticket-secret\"\n";
    text += "platform sign-in: the config member \"identity-proof\" (see server/README.md)\n";
    return text;
}

} // namespace server
