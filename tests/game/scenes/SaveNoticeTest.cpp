// The menu of the real "Game" scene on a disk that fills up: the quiet notice that progress is
// not being saved shows once writes have failed for a while, clear of Home's buttons, and goes
// when they work again.
// Played in a child process, whose file-size limit stands in for the full disk.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/FakeDevice.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/MenuScreen.hpp"
#include "game/shell/menus/SaveNotice.hpp"
#include "game/text/Strings.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

using namespace game;

namespace {

void fileSizeLimit(rlim_t size) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(size, limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Plays frames until `done` holds, at most `seconds` of real time; the notice reads the
// store's real clock, so the frames are spread over real time.
bool playUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        engine.step(1.0f / 60.0f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(SaveNotice, ShowsWhileWritesFailAndGoesWhenTheyWorkAgain) {
    const engine::testing::TemporaryDirectory directory;
    {
        engine::PreferenceStore earlier(directory.path());
        earlier.setInt("Coins", 71);
    }
    const pid_t child = fork();
    if (child == 0) {
        fileSizeLimit(0);
        engine::PreferenceStore preferences(directory.path());
        engine::CredentialStore credentials(directory.path(), engine::CredentialStore::Backend::File);
        MyUtilities::useStores(preferences, credentials);
        MyUtilities::setFirstEntry();
        engine::Engine engine;
        engine.platform().use(std::make_unique<engine::FakeDevice>());
        registerGameScenes(engine);
        if (!engine.loadScene("Game")) _exit(2);
        engine.step(1.0f / 60.0f);
        const engine::GameObject* menu = engine.scene().find(MenuScreen::rootName);
        const SaveNotice* saveNotice = menu != nullptr ? menu->getComponent<SaveNotice>() : nullptr;
        if (saveNotice == nullptr || saveNotice->notice == nullptr) _exit(3);
        const engine::GameObject* notice = saveNotice->notice;
        MyUtilities::earnCoins(330);
        if (!playUntil(engine, [&] { return notice->activeInHierarchy(); }, 15.0)) _exit(6);
        const engine::GameObject* line = engine.scene().find("SaveNoticeText");
        const auto* text = line != nullptr ? line->getComponent<engine::UiText>() : nullptr;
        if (text == nullptr || text->text() != Strings::current().text("profile.notSaving")) _exit(4);
        if (MyUtilities::getCoins() != 401) _exit(7);
        // Clear of every button Home shows, on a phone and in a landscape window.
        for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{390, 844}}) {
            engine.input().setScreenSize(width, height);
            engine.step(1.0f / 60.0f);
            const engine::UiRectangle n = engine.ui().screenRect(*notice);
            for (const char* name : {MenuScreen::startArea, MenuScreen::eventLeaderboardButton, "Missions", "Powerups", "Settings"}) {
                const engine::GameObject* other = engine.scene().find(name);
                if (other == nullptr || !other->activeInHierarchy()) _exit(9);
                const engine::UiRectangle b = engine.ui().screenRect(*other);
                if (n.x < b.x + b.width && b.x < n.x + n.width && n.y < b.y + b.height && b.y < n.y + n.height) _exit(10);
            }
        }
        fileSizeLimit(RLIM_INFINITY);
        if (!playUntil(engine, [&] { return !notice->activeInHierarchy(); }, 15.0)) _exit(8);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(engine::PreferenceStore(directory.path()).getInt("Coins"), 401);
}
