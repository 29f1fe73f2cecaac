// The platform's game sign-in (game services on Android, game sign-in on iOS). The game's
// sign-in flow activates it once, tests whether the player is signed in, makes one sign-in
// request that is answered once with true or false, and reads the user's id and name, and the
// platform's signed proof of that user, which the game server checks before it hands out the
// account of a platform user.
#pragma once

#include <functional>
#include <string>

namespace engine {

class PlatformSignIn {
public:
    using Answer = std::function<void(bool success)>;

    virtual ~PlatformSignIn() = default;

    virtual void activate() = 0;
    virtual bool isSignedIn() const = 0;
    // The answer comes from a later update(), once.
    virtual void requestSignIn(Answer answer) = 0;
    // Empty while nobody is signed in.
    virtual std::string userId() const = 0;
    virtual std::string userName() const = 0;
    // A signed token (JSON Web Token) in which the platform vouches for the signed-in user;
    // empty while nobody is signed in or when the platform cannot give one.
    virtual std::string identityProof() const = 0;
    virtual void update(double unscaledDeltaSeconds) = 0;
};

}  // namespace engine
