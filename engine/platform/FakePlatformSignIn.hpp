// Platform sign-in that tests script: the user, whether they are signed in already, and
// when and how the pending request is answered (or never, for the sign-in time-out), and the
// identity proof it hands out (tests sign good, forged and expired ones).
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PlatformSignIn.hpp"

#include <string>

namespace engine {

class FakePlatformSignIn final : public PlatformSignIn {
public:
    void activate() override { ++activations; }
    bool isSignedIn() const override { return signedIn; }
    void requestSignIn(Answer answer) override;
    std::string userId() const override { return signedIn ? id : std::string(); }
    std::string userName() const override { return signedIn ? name : std::string(); }
    std::string identityProof() const override { return signedIn ? proof : std::string(); }
    void update(double) override { queue.deliver(); }

    void setUser(std::string userId, std::string userName);
    void setSignedIn(bool isSignedInNow) { signedIn = isSignedInNow; }
    void setIdentityProof(std::string signedProof) { proof = std::move(signedProof); }
    // Answers the pending request at the next update; true also signs the user in. Without
    // a pending request nothing happens, so a request is never answered twice.
    void answer(bool success);
    bool requestPending() const { return static_cast<bool>(pending); }

    int activations = 0;
    int requests = 0;

private:
    std::string id;
    std::string name;
    std::string proof;
    bool signedIn = false;
    Answer pending;
    EventQueue queue;
};

}  // namespace engine
