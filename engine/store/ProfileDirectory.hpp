// Where a player's profile lives on disk: one directory per profile under the XDG data
// directory. The preference store and the credential file keep their files there.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

class ProfileDirectory {
public:
    static constexpr std::string_view defaultProfile = "default";

    // LANTERN_PROFILE_DIR when it is set (tests and side-by-side installs point it at a
    // directory of their own), else $XDG_DATA_HOME/lantern-run/profiles/<profileName>,
    // with $XDG_DATA_HOME falling back to ~/.local/share as the XDG rules say.
    static std::filesystem::path resolve(std::string_view profileName = defaultProfile);

    // Creates the directory and its parents; a directory made here is private to the user,
    // as it will hold the credential file. False, with a log line, when it cannot be made.
    static bool ensure(const std::filesystem::path& directory);
};

}  // namespace engine
