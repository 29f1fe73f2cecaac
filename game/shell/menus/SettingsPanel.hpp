// The settings section: music, sound and vibration toggles (each change is heard or felt at
// once), the links to the terms of service, the privacy policy and the store page for a
// rating (opened through the device service), and the how-to-play panel with the four moves.
// The scene builder (MenuScreen) sets its fields and wires its buttons.
#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

class Toggle;

class SettingsPanel : public engine::Component {
public:
    engine::GameObject* howToPlayPanel = nullptr;
    Toggle* music = nullptr;
    Toggle* sound = nullptr;
    Toggle* vibration = nullptr;
    std::string termsOfServiceURL = "https://lanternrun.example/terms";
    std::string privecyPolicyURL = "https://lanternrun.example/privacy";
    std::string rateUsAndroidURL = "https://play.google.com/store/apps/details?id=com.lanternrun.game";
    std::string rateUsIOSURL = "https://apps.apple.com/app/id0000000000";

    void toggleMusic();
    void toggleSound();
    void toggleVibration();
    void termsOfService();
    void privacyPolicy();
    void rateus();
    void toggleHowToPlay();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void openUrl(const std::string& url);
    void showStates();

    std::uint64_t reportToken = 0;
};

}  // namespace game
