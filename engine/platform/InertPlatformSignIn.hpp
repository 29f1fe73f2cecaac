// Platform sign-in of a run played back on the server: nobody is signed in and every request
// is answered false at the next update, as the desktop's sign-in answers without its key, but
// no file of the host is read or written. RunReplay puts it in place of the desktop's.
#pragma once

#include "engine/platform/EventQueue.hpp"
#include "engine/platform/PlatformSignIn.hpp"

namespace engine {

class InertPlatformSignIn final : public PlatformSignIn {
public:
    void activate() override {}
    bool isSignedIn() const override { return false; }
    void requestSignIn(Answer answer) override {
        queue.post([answer = std::move(answer)] {
            if (answer) answer(false);
        });
    }
    std::string userId() const override { return {}; }
    std::string userName() const override { return {}; }
    std::string identityProof() const override { return {}; }
    void update(double) override { queue.deliver(); }

private:
    EventQueue queue;
};

}  // namespace engine
