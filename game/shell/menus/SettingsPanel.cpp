// The settings are stored as the presence of a key (on until turned off), so turning one off
// and on again leaves nothing stored; the audio manager is told at once so the change is heard.
#include "game/shell/menus/SettingsPanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/backend/ConfigLinks.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/menus/Language.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/Toggle.hpp"
#include "game/shell/sound/AudioManager.hpp"

namespace game {
namespace {

// Shows the stored settings on the panel's toggles and changes them when its buttons are pressed.
// The stored value leads: each toggle method changes it first and then sets the toggle from what
// is read back, so the two can't drift apart. Music and sound then go on to the audio manager,
// which is skipped when there is no GameManager.
AudioManager* audio() { return GameManager::Instance ? GameManager::Instance->audioManager : nullptr; }

}  // namespace

void SettingsPanel::awake() {
    // Stored settings and toggle states are reported side by side, so a test can see when they
    // differ. The callback reads through this and is removed in onDestroy().
    reportToken = engine().stateReport().add("settings", [this] {
        return nlohmann::json{{"music", MyUtilities::hasMusic()},
                              {"sound", MyUtilities::hasSound()},
                              {"vibration", MyUtilities::hasVibration()},
                              {"musicToggle", music && music->isOn()},
                              {"soundToggle", sound && sound->isOn()},
                              {"vibrationToggle", vibration && vibration->isOn()},
                              {"language", MyUtilities::getLanguage()},
                              {"easternDigits", MyUtilities::hasEasternDigits()},
                              {"digitsToggleShown", digitsRow && digitsRow->activeInHierarchy()},
                              {"howToPlayShown", howToPlayPanel && howToPlayPanel->activeInHierarchy()}};
    });
}

void SettingsPanel::onDestroy() { engine().stateReport().remove(reportToken); }

// Settings may change while the panel is hidden, so the toggles are set afresh each time it is
// shown.
void SettingsPanel::onEnable() { showStates(); }

void SettingsPanel::showStates() {
    if (music) music->toggle(MyUtilities::hasMusic());
    if (sound) sound->toggle(MyUtilities::hasSound());
    if (vibration) vibration->toggle(MyUtilities::hasVibration());
    if (easternDigits) easternDigits->toggle(MyUtilities::hasEasternDigits());
    // The digits row follows the language of the loaded texts and shows only for one read from
    // right to left.
    if (digitsRow) digitsRow->setActive(Language::isRightToLeft(Strings::current().language()));
}

// The language can change while the panel is open, when onEnable() doesn't run again.
void SettingsPanel::languageChanged() { showStates(); }

void SettingsPanel::switchLanguage() {
    // Any language other than Arabic leads to Arabic, not just English.
    Language::choose(Strings::current().language() == Language::arabic ? Language::english : Language::arabic);
    if (AudioManager* a = audio()) a->playUI();
}

void SettingsPanel::toggleEasternDigits() {
    Language::toggleEasternDigits();
    if (easternDigits) easternDigits->toggle(MyUtilities::hasEasternDigits());
}

void SettingsPanel::toggleMusic() {
    MyUtilities::toggleMusic();
    if (music) music->toggle(MyUtilities::hasMusic());
    // updateMusic() is given no value, so the new setting must be stored before the call.
    if (AudioManager* a = audio()) a->updateMusic();
}

void SettingsPanel::toggleSound() {
    MyUtilities::toggleSound();
    if (sound) sound->toggle(MyUtilities::hasSound());
    if (AudioManager* a = audio()) a->updateSound();
}

void SettingsPanel::toggleVibration() {
    MyUtilities::toggleVibration();
    if (vibration) vibration->toggle(MyUtilities::hasVibration());
}

void SettingsPanel::openUrl(const std::string& url) { engine().platform().device().openUrl(url); }

void SettingsPanel::termsOfService() { openUrl(ConfigLinks::url(ConfigLinks::termsKey, termsOfServiceURL)); }

void SettingsPanel::privacyPolicy() { openUrl(ConfigLinks::url(ConfigLinks::privacyKey, privecyPolicyURL)); }

void SettingsPanel::rateus() {
    if (engine().platform().device().platform() == engine::Platform::IOS)
        openUrl(ConfigLinks::url(ConfigLinks::iosStoreKey, rateUsIOSURL));
    else
        openUrl(ConfigLinks::url(ConfigLinks::androidStoreKey, rateUsAndroidURL));
}

void SettingsPanel::toggleHowToPlay() {
    // Flips the panel's own flag, whatever its parents' state.
    if (howToPlayPanel) howToPlayPanel->setActive(!howToPlayPanel->activeSelf());
}

}  // namespace game
