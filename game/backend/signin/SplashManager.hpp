// The start-up screen's logic: after a one-second wait it asks the server for the
// configuration, stops at the update panel when the installed version is not among the
// allowed ones, and otherwise hands over to the sign-in flow with the server's progress
// merged beside it. A failed configuration request goes to the sign-in without the check.
// One per start-up scene; the scene builder (StartupScreen) sets its fields.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "game/backend/ServerResponse.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class SplashManager : public engine::Component {
public:
    static constexpr float startupWaitSeconds = 1.0f;

    std::string mainmenuScene = "Game";
    engine::GameObject* updatePanel = nullptr;
    std::string iosVersionKey;
    std::string iosUrlKey;
    std::string androidVersionKey;
    std::string androidUrlKey;
    std::string urlKey;
    std::string versionKey;
    std::string storeUrl;

    // The version this game is, compared with the allowed ones; the build's version unless
    // a test plays another.
    std::string installedVersion = buildVersion();
    // The allowed versions of the last configuration, for the dump.
    std::vector<std::string> allowedVersions;

    void onConfigSuccess(const ConfigResponse& response);
    void onConfigFailure(const std::string& response);
    void checkForUpdate(const std::vector<ConfigData>& configData);
    void sendToStore();
    void LoginSuccess(const LoginResponse& response);
    void LoginFailure(const std::string& response);

    // The CMake project version of this build.
    static std::string buildVersion();

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine startup();

    std::shared_ptr<SplashManager*> self;
    std::uint64_t reportToken = 0;
};

}  // namespace game
