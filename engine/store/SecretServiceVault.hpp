// Credentials in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret:
// encrypted at rest and unlocked with the user's session. The credential store uses it
// whenever the session bus offers the service.
#pragma once

#include "engine/store/CredentialVault.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace engine {

class SecretServiceVault final : public CredentialVault {
public:
    // Looks for the service on the session bus and gives up after `timeout`, so a headless
    // machine or a stuck bus costs at most that at start-up. Null when there is none.
    static std::unique_ptr<SecretServiceVault> connect(std::string profileKey, std::chrono::milliseconds timeout);

    // Talks to the service without looking for it first; connect() is the way in.
    explicit SecretServiceVault(std::string profileKey) : profileKey(std::move(profileKey)) {}

    bool put(std::string_view name, std::string_view value) override;
    std::optional<std::string> get(std::string_view name) const override;
    bool remove(std::string_view name) override;

private:

    // Secrets of different profiles on one desktop stay apart.
    std::string profileKey;
};

}  // namespace engine
