// The links are profile values under "ConfigLink.<key>"; the device service checks a link's
// form (http or https with a host) before it opens one, wherever it came from.
#include "game/backend/ConfigLinks.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "game/backend/ServerResponse.hpp"
#include "game/profile/MyUtilities.hpp"

#include <array>

namespace game {
namespace {

std::string storedKey(std::string_view key) { return "ConfigLink." + std::string(key); }

constexpr std::array keys{ConfigLinks::termsKey, ConfigLinks::privacyKey, ConfigLinks::androidStoreKey, ConfigLinks::iosStoreKey};

}  // namespace

void ConfigLinks::keep(const std::vector<ConfigData>& entries) {
    for (const ConfigData& entry : entries) {
        if (entry.value.empty()) continue;
        for (const std::string_view key : keys)
            if (entry.key == key) MyUtilities::preferences().setString(storedKey(key), entry.value);
    }
}

bool ConfigLinks::isStoredKey(std::string_view profileKey) {
    for (const std::string_view key : keys)
        if (profileKey == storedKey(key)) return true;
    return false;
}

std::string ConfigLinks::url(std::string_view key, std::string_view fallback) {
    return MyUtilities::preferences().getString(storedKey(key), fallback);
}

}  // namespace game
