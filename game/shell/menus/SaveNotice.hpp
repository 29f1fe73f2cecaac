// A quiet line on the menu's canvas saying that progress is not being saved: shown once the
// preference store has refused writes for a while (a full disk, a read-only profile), and
// taken away when writing works again. The menu's builder hands it the store and its text.
#pragma once

#include "engine/core/Component.hpp"

#include <chrono>
#include <cstdint>

namespace engine {
class GameObject;
class PreferenceStore;
}  // namespace engine

namespace game {

class SaveNotice : public engine::Component {
public:
    // A failure shorter than this (a retry that works) never shows.
    static constexpr std::chrono::seconds showAfter{3};
    // How often the store is asked, in seconds of real time.
    static constexpr float checkEvery = 0.5f;

    engine::PreferenceStore* store = nullptr;
    engine::GameObject* notice = nullptr;

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float sinceCheck = checkEvery;
    bool failing = false;
    std::uint64_t reportToken = 0;
};

}  // namespace game
