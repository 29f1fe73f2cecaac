// Secrets of the player's account (the server's bearer token) by name, kept out of the
// preference store: in the desktop's Secret Service when there is one, else in a file only
// the user can read. The sign-in flow and the request layer use it; values are never logged.
#pragma once

#include "engine/store/CredentialVault.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CredentialStore {
public:
    enum class Backend {
        Automatic,  // the Secret Service when it answers quickly, else the private file
        File,       // always the private file (tests, headless machines)
    };

    static constexpr std::chrono::milliseconds probeTimeout{1000};

    // The default profile's credentials (see ProfileDirectory::resolve).
    explicit CredentialStore(Backend backend = Backend::Automatic);
    CredentialStore(const std::filesystem::path& profileDirectory, Backend backend);

    bool put(std::string_view name, std::string_view value);
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    // Removing a name that is not there succeeds.
    bool remove(std::string_view name);

    bool usesSecretService() const { return secretService; }

private:
    std::unique_ptr<CredentialVault> vault;
    bool secretService = false;
};

}  // namespace engine
