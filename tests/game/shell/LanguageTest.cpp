// Which language the game takes: the locale's variables in POSIX order, then the profile's
// choice over them, and a launch's choice over both.
#include "game/shell/menus/Language.hpp"

#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace game {
namespace {

// The three values stand for LC_ALL, LC_MESSAGES and LANG, and the first one that is set and not
// empty decides alone. With {null, "en_US", "ar_JO"} the middle value settles it as English and
// the Arabic LANG is not consulted. A language the game lacks, such as "fr_FR", gives English.
TEST(Language, TheLocaleDecidesInPosixOrder) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::string_view expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::english},
        {nullptr, nullptr, "ar", Language::arabic},
        {nullptr, nullptr, "ar_EG.UTF-8", Language::arabic},
        {nullptr, nullptr, "ar_SA@calendar", Language::arabic},
        {nullptr, nullptr, "ar.UTF-8", Language::arabic},
        {nullptr, nullptr, "en_GB.UTF-8", Language::english},
        {nullptr, nullptr, "C", Language::english},
        {nullptr, nullptr, "fr_FR", Language::english},
        // "arn" (Mapudungun) and "ary" are other languages that only start with "ar".
        {nullptr, nullptr, "arn_CL", Language::english},
        {nullptr, nullptr, "ary_MA", Language::english},
        {nullptr, "ar_JO", "en_US", Language::arabic},
        {nullptr, "en_US", "ar_JO", Language::english},
        {"en_US.UTF-8", "ar_JO", "ar_JO", Language::english},
        {"ar_AE", "en_US", "en_US", Language::arabic},
        // An empty variable is as good as unset.
        {"", "", "ar_QA", Language::arabic},
        {"", nullptr, "", Language::english},
    };
    // The message prints "-" for a null variable and nothing for an empty one, so a failing row
    // shows which of the two it was.
    for (const auto& c : cases)
        EXPECT_EQ(Language::fromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(Language, ALaunchOverridesTheProfileWhichOverridesTheLocale) {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    MyUtilities::useStores(preferences, credentials);
    ::setenv("LC_ALL", "ar_EG.UTF-8", 1);
    EXPECT_EQ(Language::chosen(), Language::arabic);
    EXPECT_FALSE(preferences.hasKey("Language")) << "following the locale stores nothing";
    MyUtilities::setLanguage("en");
    EXPECT_EQ(Language::chosen(), Language::english);
    MyUtilities::setLanguage("xx");
    // "xx" is stored, yet the result is the Arabic of LC_ALL, not the English set just before nor
    // the English default.
    EXPECT_EQ(Language::chosen(), Language::arabic) << "an unknown stored language falls back to the locale";
    EXPECT_TRUE(Language::setOverride("en"));
    EXPECT_FALSE(Language::setOverride("de"));
    // The refused "de" leaves the earlier "en" override in place. The stored "xx" and the locale
    // would both lead to Arabic, so English can only come from the override.
    EXPECT_EQ(Language::chosen(), Language::english);
    // The override and the environment outlive this test, so both are cleared for tests that run
    // later in the same process. The checks above are EXPECTs, which let the test reach this point
    // after a failure.
    Language::clearOverride();
    ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace game
