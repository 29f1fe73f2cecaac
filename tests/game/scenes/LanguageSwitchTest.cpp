// Switching the language in the settings of the real "Game" scene: the shown panel, the
// hidden ones and the heads-up display take their words in the frame of the switch, the
// layout turns right to left, and the profile gains the language key and nothing else.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/Language.hpp"
#include "game/shell/menus/MenuFocus.hpp"
#include "game/text/Strings.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

using namespace game;

namespace {

// Starts each test in the shipped scene in English, with a profile that already holds a best
// score.
class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        MyUtilities::useStores(preferences, credentials);
        MyUtilities::setFirstEntry();
        // Stored before the load, so the menu has a formatted text with a number in it to
        // translate.
        MyUtilities::setBestScore(1450);
        // The fake device is put in place before the scenes load, so the game does not depend on
        // the machine it runs on.
        engine.platform().use(std::make_unique<engine::FakeDevice>());
        registerGameScenes(engine);
        // Whatever the machine's locale, the test starts in English.
        Language::setOverride(Language::english);
        ASSERT_TRUE(engine.loadScene("Game"));
        frames(1);
    }
    // The override and the current strings belong to the whole process and not to the fixture, so
    // an Arabic ending would otherwise carry over into the next test.
    void TearDown() override {
        Language::clearOverride();
        Strings::current().setLanguage(std::string(Language::english));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
    }
    // Returns false when the click does not go through, which is why the tests assert on it before
    // they go on.
    bool press(std::string_view name) { return engine.ui().clickByName(name); }

    // Every text of the menu, shown or hidden, by its object's path.
    std::map<std::string, std::string> menuTexts() {
        std::map<std::string, std::string> texts;
        for (const auto& object : engine.scene().objects()) {
            const auto* text = object->getComponent<engine::UiText>();
            if (!text || object->isDestroyed()) continue;
            std::string path = object->name();
            // Climbs from the object to the root, putting each parent's name in front.
            for (const engine::GameObject* o = object->parent(); o; o = o->parent()) path = o->name() + "/" + path;
            // The number is how many texts were gathered before this one, and it keeps apart texts
            // with the same path. Two snapshots therefore match by key only while the texts and
            // their order stay the same.
            if (path.starts_with(MenuScreen::rootName)) texts[path + "#" + std::to_string(texts.size())] = text->text();
        }
        return texts;
    }
    std::map<std::string, std::string> stored() {
        std::map<std::string, std::string> values;
        // Joins all three kinds of value into one string, so a change in any of them shows. A text
        // entry "ar" with zero numbers reads "ar|0|0.000000", as to_string writes six decimals.
        for (const auto& entry : preferences.entries())
            values[entry.key] = entry.text + "|" + std::to_string(entry.intValue) + "|" + std::to_string(entry.floatValue);
        return values;
    }
    // Arabic letters, and no Latin ones.
    static bool arabicOnly(const std::string& text) {
        bool arabic = false;
        for (const char c : text) {
            // The cast is needed because isalpha is undefined for negative values, which the bytes
            // of Arabic text can be where char is signed.
            if (std::isalpha(static_cast<unsigned char>(c))) return false;
            // In UTF-8 the lead bytes D8 to DB open the characters U+0600 to U+06FF, the Arabic
            // block. An empty text, or one of plain digits, has no such byte and gives false.
            arabic |= static_cast<unsigned char>(c) >= 0xD8 && static_cast<unsigned char>(c) <= 0xDB;
        }
        return arabic;
    }

    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
};

TEST_F(LanguageSwitch, TheOpenPanelAndEveryOtherTextChangeInOneFrameAndOnlyTheLanguageIsStored) {
    ASSERT_TRUE(press("Settings"));
    frames(1);
    const auto english = menuTexts();
    const auto before = stored();
    const engine::UiRectangle languageButton = engine.ui().screenRect(*engine.scene().find(MenuScreen::languageButton));
    EXPECT_FALSE(engine.ui().isRightToLeft());
    EXPECT_EQ(engine.scene().find("DigitsRow"), nullptr) << "no Eastern Arabic digits in English";

    ASSERT_TRUE(press(MenuScreen::languageButton));
    frames(1);
    Strings arabic;
    ASSERT_TRUE(arabic.setLanguage("ar"));
    const auto after = menuTexts();
    ASSERT_EQ(after.size(), english.size());
    // The settings shown, the sections hidden behind them, the bar and the heads-up display.
    const std::map<std::string, std::string> expected = {
        {"menu.title.Settings", "MenuCanvas/Column/Center/SettingsSection/SectionTitle"},
        {"menu.title.Missions", "MenuCanvas/Column/Center/MissionsSection/SectionTitle"},
        {"settings.music", "MenuCanvas/Column/Center/SettingsSection/SettingLabel"},
        {"settings.on", "MenuCanvas/Column/Center/SettingsSection/MusicToggle/State"},
        {"settings.languageName", "MenuCanvas/Column/Center/SettingsSection/LanguageButton/Label"},
        {"menu.section.Home", "MenuCanvas/Column/BottomMenu/SectionButtons/Home/Label"},
        {"menu.tapToPlay", "MenuCanvas/Column/Center/StartArea/TapToPlay"},
        {"common.back", "MenuCanvas/Column/Center/CloseSectionButton/Label"},
    };
    for (const auto& [key, shownAt] : expected) {
        const std::string path = shownAt;
        const auto found = std::find_if(after.begin(), after.end(), [&](const auto& entry) { return entry.first.starts_with(path + "#"); });
        ASSERT_NE(found, after.end()) << path;
        EXPECT_EQ(found->second, arabic.text(key)) << path;
    }
    const auto best = std::find_if(after.begin(), after.end(), [](const auto& e) { return e.first.find("/BestScore#") != std::string::npos; });
    ASSERT_NE(best, after.end());
    EXPECT_EQ(best->second, arabic.format("menu.bestScore", {{"score", "1450"}}));

    EXPECT_TRUE(engine.ui().isRightToLeft());
    const engine::UiRectangle mirrored = engine.ui().screenRect(*engine.scene().find(MenuScreen::languageButton));
    EXPECT_FLOAT_EQ(mirrored.x, engine.input().screenWidth() - languageButton.x - languageButton.width);
    EXPECT_FLOAT_EQ(mirrored.y, languageButton.y);
    EXPECT_NE(engine.scene().find("DigitsRow"), nullptr);

    // The focus frame sits on the focused button, and a line of buttons is walked from the right.
    engine.input().keyPress(engine::Key::Next);
    frames(1);
    auto* focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    ASSERT_NE(focus->focused(), nullptr);
    const engine::UiRectangle focused = engine.ui().screenRect(focus->focused()->gameObject());
    const engine::UiRectangle frame = engine.ui().screenRect(*engine.scene().find("FocusFrame"));
    EXPECT_LT(frame.x, focused.x);
    EXPECT_GT(frame.x + frame.width, focused.x + focused.width);
    const auto order = focus->reachable();
    const auto at = [&](std::string_view name) {
        return std::find_if(order.begin(), order.end(), [&](auto* b) { return b->gameObject().name() == name; }) - order.begin();
    };
    EXPECT_LT(at("Missions"), at("Powerups"));

    auto changed = stored();
    EXPECT_EQ(changed["Language"], "ar|0|0.000000");
    changed.erase("Language");
    EXPECT_EQ(changed, before) << "nothing stored but the language depends on it";

    // Back to English: every text is as it was, the formatted ones too.
    ASSERT_TRUE(press(MenuScreen::languageButton));
    frames(1);
    const auto back = menuTexts();
    ASSERT_EQ(back.size(), english.size());
    for (const auto& [path, text] : english) EXPECT_EQ(back.at(path), text) << path;
    EXPECT_FALSE(engine.ui().isRightToLeft());
    EXPECT_EQ(MyUtilities::getLanguage(), "en");
}

// The mission rows are opened in English and then hidden, so they must be translated where they
// stand. The upgrade rows are opened only after the switch and must take the new language from the
// start.
TEST_F(LanguageSwitch, RowsBuiltAfterTheSwitchAndRowsBuiltBeforeBothSpeakArabic) {
    ASSERT_TRUE(press("Missions"));
    frames(2);
    ASSERT_TRUE(press("Settings"));
    frames(1);
    ASSERT_TRUE(press(MenuScreen::languageButton));
    frames(1);
    // The rows are read from the engine's state report rather than from the text objects, so the
    // missions can be checked while the settings cover them.
    const auto missions = engine.stateReport().collect()["missionPanel"]["rows"];
    // An empty list would let the loop below pass without checking a single row.
    ASSERT_FALSE(missions.empty());
    for (const auto& row : missions) EXPECT_TRUE(arabicOnly(row["description"])) << row;
    ASSERT_TRUE(press("Powerups"));
    frames(2);
    const auto upgrades = engine.stateReport().collect()["upgrades"]["rows"];
    ASSERT_FALSE(upgrades.empty());
    for (const auto& row : upgrades) {
        EXPECT_TRUE(arabicOnly(row["name"])) << row;
        EXPECT_TRUE(arabicOnly(row["earnedTime"])) << row;
    }
}

}  // namespace
