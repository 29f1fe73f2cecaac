// The sign-in flow: ties the player to a server account and ends, on every path, by loading
// the game scene. It prefers the platform's sign-in (a platform user is retrieved or linked to
// the device's account by association) and falls back to an anonymous account when the
// platform is not available, refuses, or does not answer within the wait. The start-up screen
// (SplashManager) starts it; it lives on a persistent object, reached through Instance.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "game/backend/ServerResponse.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class PlatformSignIn;
}

namespace game {

// Where the start-up and sign-in flow stands; the names are those the dump shows.
enum class SignInState {
    StartupWait,
    Configuring,
    UpdateRequired,
    SigningIn,
    WaitingForPlatform,
    Authenticated,
    Retrieving,
    Associating,
    AnonymousSignIn,
    LoadingProgress,
    Menu,
};
const char* signInStateName(SignInState state);

class SocialAuth : public engine::Component {
public:
    static SocialAuth* Instance;
    static constexpr const char* objectName = "SocialAuth";
    static constexpr float platformWaitSeconds = 15.0f;
    // How long the menu waits at most for the first run's ticket once the account exists.
    static constexpr float ticketWaitSeconds = 1.0f;

    std::string currentPlatform;
    std::string menuScene = "Game";
    bool isInitialized = false;
    bool isCancelled = false;
    bool authCallbackCalled = false;

    // The flow's state, set by the start-up screen for its own steps.
    SignInState state = SignInState::StartupWait;

    // One account request as it went out, for the dump and the tests; the bearer token and the
    // proof itself are never kept.
    struct SentRequest {
        std::string operation;
        std::string platformId;
        std::string name;
        bool withProof = false;
    };
    std::vector<SentRequest> sent;

    void InitSocialLogin();
    void authCallback(bool success);
    engine::Routine handleTimeOut(float seconds);
    void handleAuthenticated();
    void associateAccount(const std::string& nameToSend);
    void annoymousLogin();
    void onAssociateAccountSuccess(const LoginResponse& response);
    void onAssociateAccountFailure(const std::string& response);
    void onRetrieveSuccess(const LoginResponse& response);
    void onRetrieveFailure(const std::string& response);
    void anonymousLoginSuccess(const LoginResponse& response);
    void anonymousLoginFailure(const std::string& response);
    void loadMenu();
    engine::Routine loadMenuWithTicket();

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::PlatformSignIn& platform() const;
    void startPush() const;
    // Stores what a successful retrieve or associate gave (token, nickname, platform user),
    // then merges the server's progress before the game scene loads. False, with nothing
    // stored, when the reply lacks the account.
    bool keepAccount(const LoginResponse& response, const std::string& platformUserId);

    // The platform user the running account request is about, so a reply stores the user the
    // request named even if the platform switched users meanwhile.
    std::string requestedPlatformId;
    // Callbacks of the platform and the server hold this, not the component, so an answer that
    // comes after the flow is gone finds nobody.
    std::shared_ptr<SocialAuth*> self;
    std::uint64_t reportToken = 0;
    bool menuLoaded = false;
};

}  // namespace game
