// Picks the vault once, when the store is made, and says in one line which one it took.
#include "engine/store/CredentialStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/CredentialFile.hpp"
#include "engine/store/ProfileDirectory.hpp"
#include "engine/store/SecretServiceVault.hpp"

namespace engine {

CredentialStore::CredentialStore(Backend backend) : CredentialStore(ProfileDirectory::resolve(), backend) {}

CredentialStore::CredentialStore(const std::filesystem::path& profileDirectory, Backend backend) {
    if (backend == Backend::Automatic) {
        // The path is made absolute and tidied so that different spellings of one directory, such
        // as "a/../b" and "b", give the same string. Symbolic links are not resolved.
        vault = SecretServiceVault::connect(std::filesystem::absolute(profileDirectory).lexically_normal().string(),
                                            probeTimeout);
        secretService = vault != nullptr;
    }
    // Reached with no vault both when the file was asked for and when connecting gave nothing.
    // Past this block vault is set, which is why put, get and remove use it without a check.
    if (vault == nullptr) {
        auto file = std::make_unique<CredentialFile>(profileDirectory);
        Log::info("credentials are kept in " + file->file().string() +
                  (backend == Backend::Automatic ? " (no Secret Service on this desktop)" : ""));
        vault = std::move(file);
    }
}

bool CredentialStore::put(std::string_view name, std::string_view value) { return vault->put(name, value); }
std::optional<std::string> CredentialStore::get(std::string_view name) const { return vault->get(name); }
bool CredentialStore::remove(std::string_view name) { return vault->remove(name); }

}  // namespace engine
