// Platform sign-in on the desktop, which has no platform account of its own: the stand-in
// keeps one desktop account per profile (made at the first sign-in request, remembered after
// it, so a later activation is signed in at once) and signs the user's identity proofs with
// the development key that scripts/dev-salt makes beside the signing salt and the development
// server trusts. Without that key it cannot vouch for anyone and answers every request false,
// so the game takes its anonymous path. Answers come from update(), once per request.
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/IdentityProofSigner.hpp"
#include "engine/platform/PlatformSignIn.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DesktopPlatformSignIn final : public PlatformSignIn {
public:
    struct Settings {
        // Where the account is kept; empty: the default profile (ProfileDirectory::resolve).
        std::filesystem::path profileDirectory;
        // The private key of the proofs; empty: defaultKeyFile().
        std::filesystem::path keyFile;
        std::string issuer = "lantern-desktop-sign-in";
        // The game's id on this platform, which the server expects as the proofs' audience.
        std::string audience = "lantern-run";
        // A user to sign in as instead of the profile's own account (the runner's
        // --platform-user), so two profiles can be the same platform user.
        std::string userId;
        std::string userName;
        // How long a proof stays good.
        int proofSeconds = 3600;
    };

    DesktopPlatformSignIn() : DesktopPlatformSignIn(Settings{}) {}
    explicit DesktopPlatformSignIn(Settings settings) : settings(std::move(settings)) {}

    void activate() override;
    bool isSignedIn() const override { return signedIn; }
    void requestSignIn(Answer answer) override;
    std::string userId() const override { return signedIn ? account.id : std::string(); }
    std::string userName() const override { return signedIn ? account.name : std::string(); }
    std::string identityProof() const override;
    void update(double) override { queue.deliver(); }

    int activations() const { return activationCount; }

    // $XDG_CONFIG_HOME/lantern-run/desktop-sign-in-key.pem (~/.config when unset).
    static std::filesystem::path defaultKeyFile();
    static constexpr const char* accountFileName = "desktop-sign-in.json";

private:
    struct Account {
        std::string id;
        std::string name;
    };

    std::filesystem::path accountFile() const;
    std::optional<Account> storedAccount() const;
    bool createAccount();
    bool loadSigner();

    Settings settings;
    Account account;
    std::optional<IdentityProofSigner> signer;
    bool activated = false;
    bool signedIn = false;
    int activationCount = 0;
    EventQueue queue;
};

}  // namespace engine
