// How a store icon names the model it shows: "model:" followed by the model's template name.
// The window draws such a sprite by rendering that template once at start-up, so an icon is a
// picture of exactly what the player gets; headless, the name is all there is.
#pragma once

#include <string>
#include <string_view>

namespace game {

class StoreIcons {
public:
    static constexpr std::string_view prefix = "model:";

    static std::string modelIcon(std::string_view templateName) { return std::string(prefix) + std::string(templateName); }
    // The template an icon names, or empty when the icon is a plain sprite.
    static std::string_view modelOf(std::string_view icon) {
        return icon.substr(0, prefix.size()) == prefix ? icon.substr(prefix.size()) : std::string_view{};
    }
};

}  // namespace game
