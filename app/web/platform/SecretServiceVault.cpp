// A browser has no Secret Service: connect() finds none, and the credential store keeps the
// bearer token in its own file of the profile, apart from the preferences, which the page's
// IndexedDB holds for this origin only.
#include "engine/store/SecretServiceVault.hpp"

namespace engine {

std::unique_ptr<SecretServiceVault> SecretServiceVault::connect(std::string, std::chrono::milliseconds) { return nullptr; }

bool SecretServiceVault::put(std::string_view, std::string_view) { return false; }

std::optional<std::string> SecretServiceVault::get(std::string_view) const { return std::nullopt; }

bool SecretServiceVault::remove(std::string_view) { return false; }

}  // namespace engine
