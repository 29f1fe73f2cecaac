// Reading the settings never logs the salt or says anything about its content; a bad salt
// file is named by its path and the reason only.
#include "game/backend/ServerSettings.hpp"

#include "engine/core/Log.hpp"
#include "protocol/RequestSignature.hpp"

#include <cstdlib>
#include <fstream>

#ifndef LANTERN_SERVER_URL
// Must be a string literal, because usage() joins it to its neighbours at compile time.
// fromEnvironment takes it without normaliseBaseUrl, so a build's own value has to end in "/"
// already.
#define LANTERN_SERVER_URL "http://127.0.0.1:8080/"
#endif
#ifndef LANTERN_SERVER_CA_FILE
#define LANTERN_SERVER_CA_FILE ""
#endif

namespace game {
namespace {

// An unset variable and one set to nothing look the same to callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string defaultSaltFile() {
    if (std::string file = environment("LANTERN_SIGNING_SALT_FILE"); !file.empty()) return file;
    if (std::string config = environment("XDG_CONFIG_HOME"); !config.empty())
        return config + "/lantern-run/" + protocol::RequestSignature::saltFileName;
    if (std::string home = environment("HOME"); !home.empty())
        return home + "/.config/lantern-run/" + protocol::RequestSignature::saltFileName;
    return {};
}

}  // namespace

bool ServerSettings::isValidSalt(const std::string& salt) { return protocol::RequestSignature::isValidSalt(salt); }

std::optional<std::string> ServerSettings::readSaltFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the signing salt file " + path;
        return std::nullopt;
    }
    std::string salt;
    // An empty file leaves salt empty, which isValidSalt then refuses.
    std::getline(file, salt);
    // Binary mode keeps the carriage return of a CRLF line, which would make a good salt 24
    // characters long.
    if (!salt.empty() && salt.back() == '\r') salt.pop_back();
    if (!isValidSalt(salt)) {
        error = "the signing salt file " + path + " does not hold 23 printable characters";
        return std::nullopt;
    }
    return salt;
}

std::optional<std::string> ServerSettings::normaliseBaseUrl(const std::string& text) {
    const bool http = text.starts_with("http://");
    const bool https = text.starts_with("https://");
    if (!http && !https) return std::nullopt;
    const std::size_t hostStart = http ? 7 : 8;
    if (text.size() <= hostStart || text[hostStart] == '/') return std::nullopt;
    // Refuses blanks and control characters, and also "?" and "#", behind which an appended path
    // would no longer count as path.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '?' || c == '#') return std::nullopt;
    return text.back() == '/' ? text : text + "/";
}

ServerSettings ServerSettings::fromEnvironment() {
    ServerSettings settings;
    settings.baseUrl = LANTERN_SERVER_URL;
    if (const std::string url = environment("LANTERN_SERVER_URL"); !url.empty()) {
        if (const auto normalised = normaliseBaseUrl(url)) settings.baseUrl = *normalised;
        else engine::Log::warning("LANTERN_SERVER_URL is no http:// or https:// URL; the game uses " + settings.baseUrl);
    }
    settings.caFile = LANTERN_SERVER_CA_FILE;
    if (std::string ca = environment("LANTERN_CA_FILE"); !ca.empty()) settings.caFile = ca;
    const std::string offline = environment("LANTERN_OFFLINE");
    settings.offline = offline == "1" || offline == "true";
    if (std::string salt = environment(protocol::RequestSignature::saltVariable); isValidSalt(salt)) {
        settings.salt = salt;
    } else if (const std::string file = defaultSaltFile(); !file.empty()) {
        std::string ignored;
        settings.salt = readSaltFile(file, ignored).value_or("");
    }
    return settings;
}

// args is replaced only on success; after a failure it is unchanged, though options read before
// the bad one have already been applied. A repeated option takes its last value.
bool ServerSettings::takeOptions(std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--offline") {
            offline = true;
            continue;
        }
        if (a != "--server" && a != "--ca-file") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, so "--server --offline" fails on
        // "--offline" as a URL.
        const std::string& value = args[++i];
        if (a == "--server") {
            const auto url = normaliseBaseUrl(value);
            if (!url) {
                error = "--server needs an http:// or https:// URL, not \"" + value + "\"";
                return false;
            }
            baseUrl = *url;
        } else {
            // Only tests that the file opens; its content isn't parsed here.
            if (!std::ifstream(value)) {
                error = "--ca-file: cannot read " + value;
                return false;
            }
            caFile = value;
        }
    }
    args = std::move(rest);
    return true;
}

// Shows the default compiled in, not a value set by the environment.
const char* ServerSettings::usage() {
    return "  --server URL      the game server's base URL (default " LANTERN_SERVER_URL
           ", also LANTERN_SERVER_URL)\n"
           "  --offline         send nothing to the game server (also LANTERN_OFFLINE=1)\n"
           "  --ca-file FILE    trust this PEM certificate authority too (also LANTERN_CA_FILE)\n";
}

}  // namespace game
