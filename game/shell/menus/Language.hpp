// Which language the game speaks and how its numbers read. The order of choice: a language
// given for this launch (--language), else the one the player picked in the settings (the
// profile's "Language"), else the system's locale; English when none says Arabic. The start-up
// and game scenes apply it as they are built, and the settings switch it while they show.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class UiSystem;
}

namespace game {

class Language {
public:
    static constexpr std::string_view english = "en";
    static constexpr std::string_view arabic = "ar";

    // POSIX precedence: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
    // decides; "ar", "ar_EG.UTF-8", "ar_SA@..." are Arabic, anything else (or none) English.
    static std::string_view fromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    static std::string_view fromEnvironment();

    // A language for this launch only, ahead of the profile; false for one the game lacks.
    static bool setOverride(std::string_view language);
    static void clearOverride();

    static std::string_view chosen();
    static bool isRightToLeft(std::string_view language) { return language == arabic; }
    // Eastern Arabic digits show only in the Arabic interface, when the player asked for them.
    static bool showsEasternDigits();

    // The player picks a language: stored in the profile and shown at once.
    static void choose(std::string_view language);
    static void toggleEasternDigits();
    // Raised by each of the two above, so the scene's LanguageWatch lays out the change.
    static unsigned revision();
    // Loads the chosen language's table when another one shows, and sets the UI's direction
    // and digits to match.
    static void apply(engine::UiSystem& ui);
};

}  // namespace game
