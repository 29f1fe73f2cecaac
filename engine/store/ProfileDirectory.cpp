// Resolution of the profile directory from the environment, following the XDG base
// directory rules for per-user data.
#include "engine/store/ProfileDirectory.hpp"

#include "engine/core/Log.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Turns a profile name into a directory path from the environment and creates that directory on
// request. resolve creates nothing, so a caller runs ensure before it puts files there. Without an
// override or an absolute XDG_DATA_HOME, the path hangs off HOME, then the home in the user
// database, then the working directory.
std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path ProfileDirectory::resolve(std::string_view profileName) {
    // The override is the complete directory: profileName is not appended, so every name resolves
    // to the same place while it is set.
    if (const char* overridden = std::getenv("LANTERN_PROFILE_DIR"); overridden != nullptr && *overridden != '\0')
        return overridden;
    std::filesystem::path data;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        data = xdg;
    else
        data = homeDirectory() / ".local" / "share";
    return data / "lantern-run" / "profiles" / std::string(profileName);
}

bool ProfileDirectory::ensure(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return true;
    // False without an error means the directory appeared after the check above, which counts as
    // success.
    if (!std::filesystem::create_directories(directory, error) && error) {
        Log::error("profile directory " + directory.string() + " cannot be created: " + error.message());
        return false;
    }
    // Reached only for a directory missing at the check above; an existing one keeps its
    // permissions, and so do the parents.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    return true;
}

}  // namespace engine
