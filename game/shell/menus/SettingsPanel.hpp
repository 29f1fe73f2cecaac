// The settings section: music, sound and vibration toggles (each change is heard or felt at
// once), the links to the terms of service, the privacy policy and the store page for a
// rating (the server's configured links, else these defaults, opened through the device service), the how-to-play panel with the four moves, the
// language (English or Arabic, switched at once) and, in Arabic, Eastern Arabic digits.
// The scene builder (MenuScreen) sets its fields and wires its buttons.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

class Toggle;

class SettingsPanel : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;

    engine::GameObject* howToPlayPanel = nullptr;
    Toggle* music = nullptr;
    Toggle* sound = nullptr;
    Toggle* vibration = nullptr;
    Toggle* easternDigits = nullptr;
    engine::GameObject* digitsRow = nullptr;
    // The links opened while the server's configuration has named none (ConfigLinks).
    std::string termsOfServiceURL = "https://lanternrun.example/terms";
    std::string privecyPolicyURL = "https://lanternrun.example/privacy";
    std::string rateUsAndroidURL = "https://play.google.com/store/apps/details?id=com.lanternrun.game";
    std::string rateUsIOSURL = "https://apps.apple.com/app/id0000000000";

    void toggleMusic();
    void toggleSound();
    void toggleVibration();
    // English to Arabic and back; the panel and every other text redraw in the same frame.
    void switchLanguage();
    void toggleEasternDigits();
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
