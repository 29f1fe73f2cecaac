// Credentials in a JSON file that only the user can read (mode 0600) in the profile
// directory; the credential store falls back to it where the desktop has no Secret Service.
#pragma once

#include "engine/store/CredentialVault.hpp"

#include <filesystem>
#include <map>

namespace engine {

class CredentialFile final : public CredentialVault {
public:
    static constexpr std::string_view fileName = "credentials.json";

    explicit CredentialFile(const std::filesystem::path& profileDirectory);

    bool put(std::string_view name, std::string_view value) override;
    std::optional<std::string> get(std::string_view name) const override;
    bool remove(std::string_view name) override;

    const std::filesystem::path& file() const { return path; }

private:
    using Entries = std::map<std::string, std::string, std::less<>>;

    Entries read() const;
    bool write(const Entries& entries) const;

    std::filesystem::path path;
};

}  // namespace engine
