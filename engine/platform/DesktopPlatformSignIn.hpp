// Platform sign-in on the desktop, which has no platform account: nobody is signed in and
// every request is answered false, so the game takes its anonymous account path.
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PlatformSignIn.hpp"

namespace engine {

class DesktopPlatformSignIn final : public PlatformSignIn {
public:
    void activate() override {}
    bool isSignedIn() const override { return false; }
    void requestSignIn(Answer answer) override {
        if (answer) queue.post([answer = std::move(answer)] { answer(false); });
    }
    std::string userId() const override { return {}; }
    std::string userName() const override { return {}; }
    void update(double) override { queue.deliver(); }

private:
    EventQueue queue;
};

}  // namespace engine
