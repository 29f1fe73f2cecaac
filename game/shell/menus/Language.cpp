// The override lives for the process, like the locale it stands in for.
#include "game/shell/menus/Language.hpp"

#include "engine/ui/UiSystem.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/text/Strings.hpp"

#include <cstdlib>

namespace game {
namespace {

std::string launchLanguage;
unsigned settingsRevision = 0;

// The result views one of the class's constants, not the argument's characters, so it outlives the
// string passed in. Empty means a language the game lacks.
std::string_view known(std::string_view language) {
    if (language == Language::english) return Language::english;
    if (language == Language::arabic) return Language::arabic;
    return {};
}

}  // namespace

std::string_view Language::fromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* deciding = nullptr;
    // The first non-empty value decides even when it names neither language: LC_ALL "C" with LANG
    // "ar_EG" gives English.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            deciding = value;
            break;
        }
    if (!deciding) return english;
    const std::string_view locale(deciding);
    // The language part ends at the territory, the code set or the modifier.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    // The whole code must match: "arz_EG" is cut to "arz" and gives English. With no separator the
    // cut keeps the full string.
    return code == "ar" ? arabic : english;
}

std::string_view Language::fromEnvironment() {
    return fromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool Language::setOverride(std::string_view language) {
    if (known(language).empty()) return false;
    launchLanguage = std::string(language);
    return true;
}

void Language::clearOverride() { launchLanguage.clear(); }

std::string_view Language::chosen() {
    if (!launchLanguage.empty()) return known(launchLanguage);
    // A stored value that is empty or unknown is passed over, so the result is always one of the
    // two languages.
    if (const std::string_view stored = known(MyUtilities::getLanguage()); !stored.empty()) return stored;
    return fromEnvironment();
}

// Asks the loaded table rather than chosen(), so the digits go with the words on screen.
bool Language::showsEasternDigits() { return isRightToLeft(Strings::current().language()) && MyUtilities::hasEasternDigits(); }

void Language::choose(std::string_view language) {
    if (known(language).empty()) return;
    MyUtilities::setLanguage(language);
    // The player's pick wins over the launch's from now on.
    launchLanguage.clear();
    // Picking the language already loaded skips the reload, but the settings revision still rises.
    if (Strings::current().language() != language) Strings::current().setLanguage(std::string(language));
    ++settingsRevision;
}

void Language::toggleEasternDigits() {
    MyUtilities::toggleEasternDigits();
    ++settingsRevision;
}

unsigned Language::revision() { return settingsRevision; }

void Language::apply(engine::UiSystem& ui) {
    const std::string_view language = chosen();
    if (Strings::current().language() != language) Strings::current().setLanguage(std::string(language));
    // Direction and digits are both read from the loaded table, so the table has to be switched
    // before these two calls.
    ui.setRightToLeft(isRightToLeft(Strings::current().language()));
    ui.setEasternArabicDigits(showsEasternDigits());
}

}  // namespace game
