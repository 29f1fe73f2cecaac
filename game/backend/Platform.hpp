// The platform names the game sends as "platform" when it signs in through a platform
// account (GameService::retrieveAccount, associateAccount).
#pragma once

namespace game {

struct Platform {
    static constexpr const char* Google = "google";
    static constexpr const char* Apple = "apple";
    static constexpr const char* Facebook = "facebook";
};

}  // namespace game
