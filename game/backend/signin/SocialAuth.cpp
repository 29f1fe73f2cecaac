// Every step logs the lines the flow's maintainers read in the debug log; a failed step logs
// its reason on one line and leaves the stored token, nickname and platform user as they were.
// Account requests are not stoppable: a general stop must not cut a sign-in in half.
#include "game/backend/signin/SocialAuth.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlatformSignIn.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ProgressSync.hpp"
#include "game/backend/signin/OneSignalManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/verify/RunTicketKeeper.hpp"

#include <nlohmann/json.hpp>

namespace game {

const char* signInStateName(SignInState state) {
    switch (state) {
        case SignInState::StartupWait: return "Start-up wait";
        case SignInState::Configuring: return "Configuring";
        case SignInState::UpdateRequired: return "Update required";
        case SignInState::SigningIn: return "Signing in";
        case SignInState::WaitingForPlatform: return "Waiting for the platform";
        case SignInState::Authenticated: return "Authenticated";
        case SignInState::Retrieving: return "Retrieving";
        case SignInState::Associating: return "Associating";
        case SignInState::AnonymousSignIn: return "Anonymous sign-in";
        case SignInState::LoadingProgress: return "Loading progress";
        case SignInState::Menu: return "Menu";
    }
    return "";
}

SocialAuth* SocialAuth::Instance = nullptr;

namespace {

// Runs the member on the flow when it is still there.
template <class Member, class... Args>
void onFlow(const std::shared_ptr<SocialAuth*>& self, Member member, Args&&... args) {
    // The shared pointer itself must be set; it is the pointer inside it that onDestroy turns to
    // null.
    if (*self) ((*self)->*member)(std::forward<Args>(args)...);
}

}  // namespace

void SocialAuth::awake() {
    if (Instance && Instance != this) {
        engine::Log::debug("a second sign-in flow woke; it removes itself");
        scene().destroy(gameObject());
        return;
    }
    // The flow has to outlive the scene change it causes: several paths call startPush after
    // loadMenu, and replies may still be on their way.
    gameObject().setPersistent(true);
    Instance = this;
    // Has to exist before InitSocialLogin, since each callback handed to the platform or the
    // server copies it.
    self = std::make_shared<SocialAuth*>(this);
    // Every platform other than iOS goes into the account requests as "google".
    currentPlatform = engine().platform().device().platform() == engine::Platform::IOS ? "apple" : "google";
    reportToken = engine().stateReport().add("signIn", [this] {
        nlohmann::json requests = nlohmann::json::array();
        for (const SentRequest& r : sent)
            requests.push_back({{"operation", r.operation}, {"platform_id", r.platformId}, {"name", r.name},
                                {"identity_proof", r.withProof}});
        return nlohmann::json{{"state", signInStateName(state)},
                              {"platform", currentPlatform},
                              {"account",
                               {{"hasToken", MyUtilities::hasPlayerToken()},
                                {"Platform_id", MyUtilities::getPlatformId()},
                                {"Name", MyUtilities::hasName() ? MyUtilities::getName() : std::string()}}},
                              {"platformWaitCancelled", isCancelled},
                              {"sent", requests}};
    });
}

void SocialAuth::onDestroy() {
    // A duplicate turned away in awake has no self to clear and must leave the survivor's Instance
    // and report alone.
    if (Instance != this) return;
    Instance = nullptr;
    *self = nullptr;
    engine().stateReport().remove(reportToken);
}

engine::PlatformSignIn& SocialAuth::platform() const { return engine().platform().signIn(); }

// Some paths call this twice, such as an anonymous login followed by an association; Init ignores
// the repeat.
void SocialAuth::startPush() const {
    if (OneSignalManager::Instance) OneSignalManager::Instance->Init();
    else engine::Log::debug("no push registration in this scene; the push id is not sent");
}

// Tries the shortest way first. A stored platform id and token lead to the menu with no account
// request, and a platform session that is already open skips the wait. Otherwise the sign-in
// request and a timer run side by side, and whichever finishes first decides how the flow goes on.
void SocialAuth::InitSocialLogin() {
    state = SignInState::SigningIn;
    engine::PlatformSignIn& signIn = platform();
    if (!isInitialized) {
        signIn.activate();
        isInitialized = true;
    }
    // A token alone is not enough: a device that holds just an anonymous account goes on, so that
    // it can still be linked to a platform user.
    if (MyUtilities::hasPlatformId() && MyUtilities::hasPlayerToken()) {
        startPush();
        loadMenu();
        return;
    }
    if (signIn.isSignedIn()) {
        engine::Log::debug("previously authenticated");
        handleAuthenticated();
        return;
    }
    // Set before the request, so that an answer given during the call is not overwritten by the
    // waiting state.
    state = SignInState::WaitingForPlatform;
    signIn.requestSignIn([self = self](bool success) { onFlow(self, &SocialAuth::authCallback, success); });
    startRoutine(handleTimeOut(platformWaitSeconds));
}

void SocialAuth::authCallback(bool success) {
    // Timer and answer exclude each other through two flags. An answer after 3 s sets
    // authCallbackCalled, and the timer ends without effect at 15 s. An answer after 20 s finds
    // isCancelled set and is dropped, because the timeout has already taken the flow onward.
    if (isCancelled) {
        engine::Log::debug("the platform answered after the sign-in wait; the answer is ignored");
        return;
    }
    authCallbackCalled = true;
    if (success) {
        engine::Log::debug("Authenticated");
        handleAuthenticated();
        return;
    }
    engine::Log::debug("Not Authenticated");
    // A refusal does not cost the player a stored account; an anonymous one is requested only when
    // there is no token.
    if (!MyUtilities::hasPlayerToken()) {
        annoymousLogin();
    } else {
        loadMenu();
        startPush();
    }
}

engine::Routine SocialAuth::handleTimeOut(float seconds) {
    co_await engine::waitRealSeconds(seconds);
    if (authCallbackCalled) co_return;
    isCancelled = true;
    engine::Log::debug("the platform did not answer the sign-in within ", seconds, " s");
    if (MyUtilities::hasPlayerToken()) {
        loadMenu();
        startPush();
    } else {
        annoymousLogin();
    }
}

// What the device has stored decides. A token with this same platform id needs no request. A token
// with no id, or with id A while the platform reports B, asks the server to associate the account
// with B. Without a token, the server is asked for the account that belongs to the platform user.
void SocialAuth::handleAuthenticated() {
    state = SignInState::Authenticated;
    const std::string userId = platform().userId();
    if (MyUtilities::hasPlayerToken()) {
        if (MyUtilities::hasPlatformId() && MyUtilities::getPlatformId() == userId) {
            loadMenu();
            startPush();
            return;
        }
        engine::Log::debug("trying to associate: ", userId);
        // A nickname stored on the device wins over the platform's user name.
        associateAccount(MyUtilities::hasName() ? MyUtilities::getName() : platform().userName());
        startPush();
        return;
    }
    engine::Log::debug("no player token");
    engine::Log::debug("Retrieveing account: ", userId);
    state = SignInState::Retrieving;
    requestedPlatformId = userId;
    const std::string proof = platform().identityProof();
    // Only the presence of a proof is noted; an empty one is still passed to the request.
    sent.push_back({"retrieveAccount", userId, "", !proof.empty()});
    const LoadingItemHandle item = GameService::retrieveAccount(
        currentPlatform, userId,
        [self = self](const LoginResponse& response) { onFlow(self, &SocialAuth::onRetrieveSuccess, response); },
        [self = self](const std::string& message) { onFlow(self, &SocialAuth::onRetrieveFailure, message); }, proof);
    if (item) item->stoppable = false;
}

// Both callers have a token stored by now: handleAuthenticated has checked for one, and
// anonymousLoginSuccess has just saved one.
void SocialAuth::associateAccount(const std::string& nameToSend) {
    state = SignInState::Associating;
    requestedPlatformId = platform().userId();
    const std::string proof = platform().identityProof();
    sent.push_back({"associateAccount", requestedPlatformId, nameToSend, !proof.empty()});
    const LoadingItemHandle item = GameService::associateAccount(
        currentPlatform, requestedPlatformId, nameToSend,
        [self = self](const LoginResponse& response) { onFlow(self, &SocialAuth::onAssociateAccountSuccess, response); },
        [self = self](const std::string& message) { onFlow(self, &SocialAuth::onAssociateAccountFailure, message); },
        "from_backend", proof);
    if (item) item->stoppable = false;
}

bool SocialAuth::keepAccount(const LoginResponse& response, const std::string& platformUserId) {
    if (!response.data || response.data->token.empty()) return false;
    MyUtilities::setPlayerToken(response.data->token);
    if (response.data->user) MyUtilities::setName(response.data->user->name);
    MyUtilities::setPlatformId(platformUserId);
    startPush();
    state = SignInState::LoadingProgress;
    ProgressSync::load([self = self] { onFlow(self, &SocialAuth::loadMenu); });
    return true;
}

void SocialAuth::onAssociateAccountSuccess(const LoginResponse& response) {
    engine::Log::debug("Associate result: ", response.result);
    // The success callback can also bring a reply with another result; sending it to the failure
    // handler keeps the flow moving to the menu.
    if (response.result != "success") {
        engine::Log::debug("could not associate account");
        onAssociateAccountFailure("error");
        return;
    }
    if (!keepAccount(response, requestedPlatformId)) onAssociateAccountFailure("the reply holds no account");
}

// The device carries on with the account it has. If no platform id was stored before, none is now,
// so a later InitSocialLogin does not take its shortcut and can try the association again.
void SocialAuth::onAssociateAccountFailure(const std::string& response) {
    engine::Log::debug("associate failed; response: ", response);
    loadMenu();
}

void SocialAuth::onRetrieveSuccess(const LoginResponse& response) {
    engine::Log::debug("onRetrieveSuccess result: ", response.result);
    if (response.result != "success") {
        engine::Log::debug("could not retrieve account");
        onRetrieveFailure("error");
        return;
    }
    engine::Log::debug("retrieving account succeeded");
    if (!keepAccount(response, requestedPlatformId)) onRetrieveFailure("the reply holds no account");
}

// The anonymous account requested here can still end up linked: anonymousLoginSuccess associates
// it if the platform is signed in at that point.
void SocialAuth::onRetrieveFailure(const std::string& response) {
    engine::Log::debug("retrieving account failed: ", response);
    annoymousLogin();
}

void SocialAuth::annoymousLogin() {
    state = SignInState::AnonymousSignIn;
    sent.push_back({"anonymousLogin", "", "", false});
    GameService::anonymousLogin(
        [self = self](const LoginResponse& response) { onFlow(self, &SocialAuth::anonymousLoginSuccess, response); },
        [self = self](const std::string& message) { onFlow(self, &SocialAuth::anonymousLoginFailure, message); });
}

void SocialAuth::anonymousLoginSuccess(const LoginResponse& response) {
    // A reply without a token would leave the device with no account while it looks signed in.
    if (!response.data || response.data->token.empty()) {
        anonymousLoginFailure("the reply holds no account");
        return;
    }
    // Saved before the push start and the association, as both concern the account this token
    // belongs to.
    MyUtilities::setPlayerToken(response.data->token);
    startPush();
    // Without a user in the reply the name is empty: the stored nickname is left alone, and an
    // association would send the empty name.
    const std::string name = response.data->user ? response.data->user->name : std::string();
    if (response.data->user) MyUtilities::setName(name);
    // After a refusal or a timeout there is usually no platform user to link, so the flow ends
    // here. After a failed retrieve the platform is normally still signed in, and the new account
    // goes on to association.
    if (!platform().isSignedIn()) {
        loadMenu();
        return;
    }
    associateAccount(name);
}

// The menu opens even though no token was stored, so a failed login does not hold the player at
// the start-up screen.
void SocialAuth::anonymousLoginFailure(const std::string& response) {
    engine::Log::debug("anonymous sign-in failed: ", response);
    loadMenu();
}

void SocialAuth::loadMenu() {
    state = SignInState::Menu;
    if (menuLoaded) return;
    menuLoaded = true;
    if (RunTicketKeeper::usedForRuns() && !MyUtilities::getPlayerToken().value_or("").empty()) {
        // The account exists from here on, a brand-new one too: the first run's ticket is asked
        // for now, so that run is verified as well.
        RunTicketKeeper::keepOneReady();
        startRoutine(loadMenuWithTicket());
        return;
    }
    engine().loadScene(menuScene);
}

engine::Routine SocialAuth::loadMenuWithTicket() {
    // A short, bounded wait: without an answer the first run takes a local seed, unverified.
    float waited = 0.0f;
    while (RunTicketKeeper::asking() && waited < ticketWaitSeconds) {
        co_await engine::nextFrame();
        waited += engine().time().unscaledDeltaTime();
    }
    engine().loadScene(menuScene);
}

}  // namespace game
