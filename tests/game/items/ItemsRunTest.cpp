// A ten-minute run of the shipped "Game" scene with the rider sweeping across the three lanes:
// every lantern, event collectable and note that becomes due is placed, the state dump counts
// what the rider took, and the music is in exactly one state at every frame.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/sound/AudioSource.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/items/Note.hpp"
#include "game/items/NotesManager.hpp"
#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace game;

// On the rider's sensors: counts what each volume took, by the kind of item met. An item taken
// by one sensor is gone before the other can meet it, so the counts of both add up.
struct Pickups {
    int coins = 0, fanous = 0, eventCollectables = 0, notes = 0;
};

class PickupCounter : public engine::Component {
public:
    explicit PickupCounter(Pickups& total) : total(total) {}
    Pickups& total;

protected:
    void onTriggerEnter(engine::TriggerVolume& other) override {
        engine::GameObject& item = other.gameObject();
        Pickups& c = total;
        if (item.compareTag("Coin")) ++c.coins;
        else if (item.compareTag("Fanous")) ++c.fanous;
        else if (item.compareTag("EventCollectable")) ++c.eventCollectables;
        else if (item.getComponent<Note>()) ++c.notes;
    }
};

struct DueWatch {
    bool was = false;
    int rises = 0;
    void see(bool now) {
        rises += now && !was;
        was = now;
    }
};

TEST(ItemsRun, TenMinutesPlaceEveryDueItemAndTheDumpCountsThePickups) {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    MyUtilities::useStores(preferences, credentials);
    engine::Engine engine;
    registerGameScenes(engine);
    engine.random().setSeed(7);
    engine.loadScene("Game");
    GameManager& gm = *GameManager::Instance;
    NotesManager& notes = *gm.notesManager;
    AudioManager& audio = *gm.audioManager;
    engine::GameObject& rider = gm.player->gameObject();
    Pickups counter;
    for (const char* sensor : {"PlayerBody", "BoardContainer"}) rider.findChild(sensor)->addComponent<PickupCounter>(counter);
    engine.input().keyPress(engine::Key::Start);
    engine.step(1.0f / 60.0f);
    ASSERT_TRUE(LevelManager::Instance->isStarted);

    DueWatch fanous, events, noteDue;
    const int frames = 60 * 60 * 10;
    for (int frame = 0; frame < frames; ++frame) {
        // No one steers: a shield kept up (past any shield pick-up's end) keeps the rider alive.
        gm.player->isShielded = true;
        // A sweep across the lanes every four seconds.
        const float t = static_cast<float>(frame) / 60.0f;
        glm::vec3 at = rider.transform().position();
        at.x = 2.0f * std::sin(t * 3.14159265f / 2.0f);
        rider.transform().setPosition(at);
        engine.step(1.0f / 60.0f);
        fanous.see(gm.shouldGenerateFanous);
        events.see(gm.shouldGenerateEventCollectable);
        noteDue.see(notes.shouldGenerate);
        const MusicState music = audio.musicState();
        const bool background = audio.background->isPlaying(), note = audio.notesPlayer->isPlaying();
        ASSERT_EQ(music == MusicState::Background, background && !note) << "frame " << frame;
        ASSERT_EQ(music == MusicState::Note, note && !background) << "frame " << frame;
        ASSERT_EQ(music == MusicState::Off, !note && !background) << "frame " << frame;
    }

    const nlohmann::json items = engine.stateReport().collect()["items"];
    EXPECT_EQ(items["fanousPlaced"], fanous.rises - (fanous.was ? 1 : 0));
    EXPECT_EQ(items["eventCollectablesPlaced"], events.rises - (events.was ? 1 : 0));
    // Every due note is placed; a flight's line of items may end in one more note of its own.
    EXPECT_GE(items["notesPlaced"], noteDue.rises - (noteDue.was ? 1 : 0));
    EXPECT_GT(fanous.rises, 3);
    EXPECT_GT(events.rises, 3);
    EXPECT_GT(noteDue.rises, 3);
    EXPECT_EQ(items["fanousCollected"], counter.fanous);
    EXPECT_EQ(items["fanous"], counter.fanous);
    EXPECT_EQ(items["eventCollectablesCollected"], counter.eventCollectables);
    EXPECT_EQ(items["eventCollectable"], counter.eventCollectables);
    EXPECT_EQ(items["notesCollected"], counter.notes);
    // Coins also come in through the magnet, which the sensors do not see.
    EXPECT_GE(items["coinsCollected"], counter.coins);
    EXPECT_GT(counter.coins, 100);
    EXPECT_GT(counter.fanous + counter.eventCollectables + counter.notes, 0);
    const nlohmann::json sound = engine.stateReport().collect()["audio"];
    EXPECT_TRUE(sound["music"] == "background" || sound["music"] == "note");
}

}  // namespace
