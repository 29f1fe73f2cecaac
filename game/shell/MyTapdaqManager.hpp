// The rewarded video, as far as the revive asks for it: the callback is kept and runs only
// when the reward is granted. The ad mediation comes with the advertising manager.
#pragma once

#include <functional>
#include <utility>

namespace game {

class MyTapdaqManager {
public:
    static MyTapdaqManager& Instance() {
        static MyTapdaqManager instance;
        return instance;
    }

    void showRewardedVideo(std::function<void()> callback) { pending = std::move(callback); }
    void grantReward() {
        auto callback = std::exchange(pending, nullptr);
        if (callback) callback();
    }

private:
    std::function<void()> pending;
};

}  // namespace game
