// The user becomes signed in when a true answer is delivered, so the game sees the answer
// and the signed-in state change together.
#include "engine/platform/FakePlatformSignIn.hpp"

namespace engine {

void FakePlatformSignIn::requestSignIn(Answer answer) {
    ++requests;
    pending = std::move(answer);
}

void FakePlatformSignIn::setUser(std::string userId, std::string userName) {
    id = std::move(userId);
    name = std::move(userName);
}

void FakePlatformSignIn::answer(bool success) {
    if (!pending) return;
    queue.post([this, answer = std::move(pending), success] {
        if (success) signedIn = true;
        answer(success);
    });
    pending = nullptr;
}

}  // namespace engine
