// A profile in a fresh temporary directory, bound to the game's profile operations for one
// benchmark and removed afterwards, so benchmarks never touch a player's own profile.
#pragma once

#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

struct ThrowAwayProfile {
    std::filesystem::path dir;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::CredentialStore> credentials;

    ThrowAwayProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
        preferences = std::make_unique<engine::PreferenceStore>(dir);
        credentials = std::make_unique<engine::CredentialStore>(dir, engine::CredentialStore::Backend::File);
        game::MyUtilities::useStores(*preferences, *credentials);
    }
    ~ThrowAwayProfile() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    ThrowAwayProfile(const ThrowAwayProfile&) = delete;
    ThrowAwayProfile& operator=(const ThrowAwayProfile&) = delete;
};

}  // namespace bench
