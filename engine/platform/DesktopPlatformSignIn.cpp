// The account file is written whole to a temporary name and renamed, so a crash never leaves
// half an account; the user id is 64 random bits, as unguessable as a platform's.
#include "engine/platform/DesktopPlatformSignIn.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProfileDirectory.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace engine {

// A variable that is set but empty counts as unset. With neither variable the path is relative to
// the working directory.
std::filesystem::path DesktopPlatformSignIn::defaultKeyFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = ".config";
    return base / "lantern-run" / "desktop-sign-in-key.pem";
}

std::filesystem::path DesktopPlatformSignIn::accountFile() const {
    const auto directory =
        settings.profileDirectory.empty() ? ProfileDirectory::resolve() : settings.profileDirectory;
    return directory / accountFileName;
}

// A configured user wins and the account file is then not read. Otherwise nullopt covers both a
// missing file and one without a usable id, and createAccount() answers either by making a new
// account.
std::optional<DesktopPlatformSignIn::Account> DesktopPlatformSignIn::storedAccount() const {
    if (!settings.userId.empty())
        return Account{settings.userId, settings.userName.empty() ? "Desktop player" : settings.userName};
    std::ifstream in(accountFile());
    if (!in) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string() || json["id"].get<std::string>().empty()) {
        Log::warning("desktop sign-in: " + accountFile().string() + " is not an account; a new one is made");
        return std::nullopt;
    }
    return Account{json["id"].get<std::string>(), json.value("name", std::string("Desktop player"))};
}

// An account already stored is reused, so asking again keeps the same id. On a failed write,
// account holds the new id but signedIn stays false, so userId() still returns nothing and the
// next request makes another id.
bool DesktopPlatformSignIn::createAccount() {
    if (auto stored = storedAccount()) {
        account = std::move(*stored);
        return true;
    }
    std::random_device entropy;
    char id[32];
    // Each call to entropy gives 32 bits, printed as eight hex digits: 8 characters of prefix, 16
    // digits and the terminator take 25 of the 32 bytes.
    std::snprintf(id, sizeof id, "desktop-%08x%08x", entropy(), entropy());
    account = {id, "Desktop player"};
    const auto file = accountFile();
    if (!ProfileDirectory::ensure(file.parent_path())) return false;
    // The temporary file lies beside the real one because a rename cannot cross file systems.
    const auto temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json{{"id", account.id}, {"name", account.name}}.dump() << '\n';
        // Flushing brings out write errors before the rename, so a failed write leaves the present
        // account file untouched.
        if (!out.flush()) {
            Log::warning("desktop sign-in: cannot write " + temporary);
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, file, failed);
    if (failed) {
        Log::warning("desktop sign-in: cannot keep the account in " + file.string() + ": " + failed.message());
        return false;
    }
    return true;
}

bool DesktopPlatformSignIn::loadSigner() {
    const auto file = settings.keyFile.empty() ? defaultKeyFile() : settings.keyFile;
    std::string error;
    signer = IdentityProofSigner::fromPemFile(file, error);
    if (!signer)
        Log::warning("desktop sign-in: no development key (" + error +
                     "); scripts/dev-salt makes one; signing in is refused");
    return signer.has_value();
}

// Every call is counted, but only the first does any work. The key is read just this once, so a
// key file added later is not picked up by this object. A stored account signs in at once; none is
// created here, as that waits for requestSignIn().
void DesktopPlatformSignIn::activate() {
    ++activationCount;
    if (activated) return;
    activated = true;
    if (!loadSigner()) return;
    if (auto stored = storedAccount()) {
        account = std::move(*stored);
        signedIn = true;
    }
}

void DesktopPlatformSignIn::requestSignIn(Answer answer) {
    // The work runs when update() delivers the queue, so activated and signer are judged then: an
    // activate() between the request and its delivery still counts.
    queue.post([this, answer = std::move(answer)] {
        bool success = false;
        if (!activated)
            Log::debug("desktop sign-in: request before activation; answered false");
        else
            success = signer.has_value() && (signedIn || createAccount());
        signedIn = success || signedIn;
        if (answer) answer(success);
    });
}

// Empty unless signed in with a key. Times are whole seconds since the epoch: with proofSeconds at
// 3600, a proof made at 1000 carries 1000 and 4600.
std::string DesktopPlatformSignIn::identityProof() const {
    if (!signedIn || !signer) return {};
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return signer->sign(IdentityProofSigner::Claims{settings.issuer, settings.audience, account.id, now,
                                                    now + settings.proofSeconds});
}

}  // namespace engine
