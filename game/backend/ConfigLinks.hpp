// The outside links the server's configuration names: the terms of service, the privacy policy
// and the store pages (the update panel's and the settings' rating link). The start-up screen
// keeps each entry it is sent in the profile, so the settings open the server's links in every
// later scene and launch, offline too; a link never sent is the build's own default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ConfigData;

class ConfigLinks {
public:
    static constexpr std::string_view termsKey = "terms_url";
    static constexpr std::string_view privacyKey = "privacy_url";
    static constexpr std::string_view androidStoreKey = "android_url";
    static constexpr std::string_view iosStoreKey = "ios_url";

    // Keeps the entries of the link keys that have a value; others stay as they were.
    static void keep(const std::vector<ConfigData>& entries);
    static std::string url(std::string_view key, std::string_view fallback);
    // Whether the game keeps a link under that profile key.
    static bool isStoredKey(std::string_view profileKey);
};

}  // namespace game
