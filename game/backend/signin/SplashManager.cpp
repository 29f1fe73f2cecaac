// The version list is split at every "," and never trimmed: "1.0.4, 1.0.5" allows "1.0.4"
// and " 1.0.5", so the configuration's operators see at once that a blank refuses a version.
#include "game/backend/signin/SplashManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/backend/ConfigLinks.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/backend/signin/OneSignalManager.hpp"
#include "game/backend/signin/SocialAuth.hpp"
#include "game/profile/MyUtilities.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {
namespace {

// Returns a pointer into the caller's vector, good only while that vector lives unchanged; the
// first of two entries with the same key wins, and an absent key gives null.
const ConfigData* entry(const std::vector<ConfigData>& entries, const std::string& key) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const ConfigData& d) { return d.key == key; });
    return found == entries.end() ? nullptr : &*found;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // On the last part comma is npos, and substr cuts the oversized count at the end of the
        // text. "1.0.4,1.0.5" gives "1.0.4" with comma at 5, then "1.0.5" from 6. An empty text or
        // a trailing comma yields an empty part.
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

void setState(SignInState state) {
    if (SocialAuth::Instance) SocialAuth::Instance->state = state;
}

void startSignIn() {
    if (SocialAuth::Instance) SocialAuth::Instance->InitSocialLogin();
    else engine::Log::warning("no sign-in flow in the start-up scene; the game does not go on");
}

}  // namespace

std::string SplashManager::buildVersion() { return LANTERN_VERSION; }

void SplashManager::start() {
    const bool android = engine().platform().device().platform() == engine::Platform::Android;
    // Any platform other than Android takes the iOS keys.
    versionKey = android ? androidVersionKey : iosVersionKey;
    urlKey = android ? androidUrlKey : iosUrlKey;
    // A shared cell holding this object's address: the configuration callbacks keep copies of the
    // cell, so it outlives the component and can tell them that the component is gone.
    self = std::make_shared<SplashManager*>(this);
    reportToken = engine().stateReport().add("startup", [this] {
        return nlohmann::json{{"installedVersion", installedVersion},
                              {"versionKey", versionKey},
                              {"urlKey", urlKey},
                              {"allowedVersions", allowedVersions},
                              {"storeUrl", storeUrl},
                              {"updatePanel", updatePanel != nullptr && updatePanel->activeSelf()}};
    });
    startRoutine(startup());
}

void SplashManager::onDestroy() {
    // Clears the cell for every holder, so a reply arriving after the scene has gone does nothing.
    // The null check covers destruction before start() has run.
    if (self) *self = nullptr;
    // The report callback captures this directly, so it has to be withdrawn before the object
    // goes.
    if (reportToken) engine().stateReport().remove(reportToken);
}

engine::Routine SplashManager::startup() {
    setState(SignInState::StartupWait);
    co_await engine::waitRealSeconds(startupWaitSeconds);
    setState(SignInState::Configuring);
    GameService::getConfig(
        [self = self](const ConfigResponse& response) {
            if (*self) (*self)->onConfigSuccess(response);
        },
        [self = self](const std::string& message) {
            if (*self) (*self)->onConfigFailure(message);
        });
}

void SplashManager::onConfigSuccess(const ConfigResponse& response) {
    ConfigLinks::keep(response.data);
    checkForUpdate(response.data);
}

// Reached on a failed request and also from checkForUpdate when an entry is missing, so an
// incomplete configuration lets the player sign in rather than blocking the start.
void SplashManager::onConfigFailure(const std::string& response) {
    engine::Log::debug("the configuration could not be read (", response, "); signing in without a version check");
    startSignIn();
}

void SplashManager::checkForUpdate(const std::vector<ConfigData>& configData) {
    const ConfigData* url = entry(configData, urlKey);
    const ConfigData* versions = entry(configData, versionKey);
    if (url == nullptr || versions == nullptr) {
        onConfigFailure("no entry " + (url == nullptr ? urlKey : versionKey));
        return;
    }
    storeUrl = url->value;
    allowedVersions = splitAtCommas(versions->value);
    if (std::find(allowedVersions.begin(), allowedVersions.end(), installedVersion) == allowedVersions.end()) {
        engine::Log::info("version ", installedVersion, " is not among the allowed ones; the update panel shows");
        setState(SignInState::UpdateRequired);
        if (updatePanel) updatePanel->setActive(true);
        return;
    }
    startSignIn();
    ProgressSync::load(nullptr);
}

void SplashManager::sendToStore() { engine().platform().device().openUrl(storeUrl); }

void SplashManager::LoginSuccess(const LoginResponse& response) {
    // A reply without data or with an empty token counts as a failed login, so no token is stored
    // and the scene stays.
    if (!response.data || response.data->token.empty()) {
        LoginFailure("the reply holds no account");
        return;
    }
    MyUtilities::setPlayerToken(response.data->token);
    if (OneSignalManager::Instance) OneSignalManager::Instance->Init();
    engine().loadScene(mainmenuScene);
}

void SplashManager::LoginFailure(const std::string& response) { engine::Log::debug("login failed: ", response); }

}  // namespace game
