#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/sound/AudioSource.hpp"
#include "game/items/EventCollectable.hpp"
#include "game/items/Fanous.hpp"
#include "game/items/Note.hpp"
#include "game/items/NotesManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/shell/sound/AudioManager.hpp"
#include "tests/game/items/ItemsFixture.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <fstream>

namespace {

using namespace game;

class NotesTest : public itemtest::ItemsFixture {
protected:
    // Sets the flag directly instead of sending a start key, so the note timer begins with the
    // next engine step.
    void run() { level->isStarted = true; }
    // The generator's coin path, as a coin line's first slot calls it.
    engine::GameObject* fillSlot() {
        // The generator appends what it places to the piece's list, so an unchanged size means
        // that the slot stayed empty and the result is null.
        const std::size_t before = generator->obstaclesInChunks[ground].size();
        generator->generateCoin(*ground, 0.0f, 5.0f, 0.0f, 0.5f, false, false, false);
        const auto& listed = generator->obstaclesInChunks[ground];
        return listed.size() > before ? listed.back() : nullptr;
    }
    // Brings the item to the start of the ground piece, where it meets the rider, and steps once.
    // That single step is enough for the pick-up to be handled, so callers can check its effects
    // straight away.
    void collect(engine::GameObject& item) {
        item.setParent(ground, false);
        item.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
        engine.step(1.0f / 60.0f);
    }
};

TEST_F(NotesTest, TheNoteTimerRunsOnlyDuringALiveRun) {
    // At chance 10 a finished wait always ends in a note, so a flag that stays false here shows
    // that the timer did not run, not that the draw was lost.
    notes->notesDataFile->chanceOfGettingNote = 10;
    frames(5);
    EXPECT_FALSE(notes->shouldGenerate) << "not before the run starts";
    run();
    manager->isDead = true;
    frames(5);
    EXPECT_FALSE(notes->shouldGenerate) << "not while the rider is dead";
    manager->isDead = false;
    engine.step(1.0f / 60.0f);
    EXPECT_TRUE(notes->shouldGenerate) << "the first chance comes in the first frame of the run";
}

TEST_F(NotesTest, ChanceDecidesWhetherTheWaitEndsInANote) {
    struct Case {
        int chance;
        bool due;
    };
    // Chances 0 and 10 are the two ends at which the draw has a certain result, so the test does
    // not depend on a random seed.
    for (const Case c : {Case{0, false}, Case{10, true}}) {
        notes->notesDataFile->chanceOfGettingNote = c.chance;
        notes->shouldGenerate = false;
        // The lost draw of the first case leaves a full interval on the timer. Without this reset
        // the second case could not come due within its single step.
        notes->noteTimer = 0.0f;
        run();
        engine.step(1.0f / 60.0f);
        EXPECT_EQ(notes->shouldGenerate, c.due) << c.chance;
        if (!c.due) {
            // A lost draw starts a whole new interval, with nothing taken off for the step in
            // which it happened.
            EXPECT_FLOAT_EQ(notes->noteTimer, static_cast<float>(notes->notesDataFile->noteGenerationTimeInterval));
        }
    }
}

TEST_F(NotesTest, ADueLanternComesBeforeADueNote) {
    // With both flags up, two slots are needed: each slot spends one flag, the lantern's first.
    manager->shouldGenerateFanous = true;
    notes->shouldGenerate = true;
    engine::GameObject* first = fillSlot();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag(), "Fanous");
    EXPECT_FALSE(manager->shouldGenerateFanous);
    EXPECT_TRUE(notes->shouldGenerate) << "the note waits for the next slot";
    engine::GameObject* second = fillSlot();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getComponent<Note>(), nullptr);
    EXPECT_FALSE(notes->shouldGenerate);
    // Placing the note leaves the timer at a full interval, so the next wait counts from the
    // placement.
    EXPECT_FLOAT_EQ(notes->noteTimer, static_cast<float>(notes->notesDataFile->noteGenerationTimeInterval));
    frames(1);
    EXPECT_EQ(notes->counts.fanousPlaced, 1);
    EXPECT_EQ(notes->counts.notesPlaced, 1);
}

TEST_F(NotesTest, TheGoldenNoteIsPlacedWhenItsTimeHasCome) {
    // The stored time is set to something other than zero so that the later check for 0 proves
    // that the placement clears it.
    MyUtilities::setGoldeNoteTime(42.0f);
    notes->shouldgenerateGolden = true;
    notes->shouldGenerate = true;
    engine::GameObject* note = fillSlot();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getComponent<Note>()->id, NoteID::GoldenNote);
    EXPECT_FALSE(notes->shouldgenerateGolden);
    EXPECT_FLOAT_EQ(MyUtilities::getGoldenNoteTime(), 0.0f);
    // The golden flag is already spent, so a second due note has to be a regular one.
    notes->shouldGenerate = true;
    EXPECT_NE(fillSlot()->getComponent<Note>()->id, NoteID::GoldenNote);
}

TEST_F(NotesTest, PlayTimeBringsTheGoldenNote) {
    notes->notesDataFile->goldenNoteTimeInterval = 2;
    // Chance 0 keeps regular notes out of the way, so the golden flag can be judged by play time
    // alone: 1.5 seconds is short of the interval of 2, and 1.5 + 0.6 = 2.1 is just past it.
    notes->notesDataFile->chanceOfGettingNote = 0;
    run();
    seconds(1.5f);
    EXPECT_FALSE(notes->shouldgenerateGolden);
    seconds(0.6f);
    EXPECT_TRUE(notes->shouldgenerateGolden);
}

TEST_F(NotesTest, ANoteWithoutAFreeCopyLeavesItDue) {
    // The one catalogue entry names a template that has no copies. The slot then stays empty, and
    // the flag has to survive so that a later slot can try again.
    notes->notesDataFile->notes = {NoteData{NoteID::Note1, "NoSuchTemplate"}};
    notes->shouldGenerate = true;
    EXPECT_EQ(fillSlot(), nullptr);
    EXPECT_TRUE(notes->shouldGenerate);
}

TEST_F(NotesTest, RegularNotesNeverRepeatTheirTuneAndTheGoldenOneLeavesItAlone) {
    // The object stays inactive because both notes are handed straight to activateNote and nobody
    // has to collect them.
    auto& noteObject = engine.scene().createObject("Note", nullptr, false);
    const Note& regular = noteObject.addComponent<Note>(NoteID::Note2);
    const Note& golden = noteObject.addComponent<Note>(NoteID::GoldenNote);
    engine::AudioClipRef last = notes->selectedClip;
    ASSERT_NE(last, nullptr);
    for (int i = 0; i < 40; ++i) {
        notes->activateNote(regular);
        EXPECT_NE(notes->selectedClip, last);
        EXPECT_EQ(audio->notesPlayer->clip(), notes->selectedClip);
        // The tune is remembered across a golden note, so the next regular tune is compared with
        // the last regular one and not with the golden clip.
        last = notes->selectedClip;
        if (i % 3 == 0) {
            notes->activateNote(golden);
            EXPECT_EQ(audio->notesPlayer->clip(), notes->notesDataFile->goldenNoteClip);
            EXPECT_EQ(notes->selectedClip, last);
        }
    }
    // The final round, i = 39, is divisible by 3 and so ends with the golden note. That the latest
    // id is still Note2 shows that the golden note leaves this field alone as well.
    EXPECT_EQ(notes->latestSelected, NoteID::Note2);
    EXPECT_EQ(audio->musicState(), MusicState::Note);
}

TEST_F(NotesTest, CollectingCountsPlaysTheItemsSoundAndRemovesTheItem) {
    struct Case {
        std::string tag;
        // Points to the run controller's counter for this item, or is null for a note, which has
        // none there.
        std::int32_t GameManager::*counter;
        std::int32_t RunItemCounts::*collected;
    };
    const Case cases[] = {{"Fanous", &GameManager::fanous, &RunItemCounts::fanousCollected},
                          {"EventCollectable", &GameManager::eventCollectable, &RunItemCounts::eventCollectablesCollected},
                          {"Note3", nullptr, &RunItemCounts::notesCollected}};
    for (const Case& c : cases) {
        engine::GameObject& item = place(c.tag, {0.0f, 0.5f, 8.0f});
        collect(item);
        EXPECT_FALSE(item.activeSelf()) << c.tag;
        if (c.counter) {
            EXPECT_EQ(manager->*c.counter, 1) << c.tag;
        }
        // A collected item must leave the piece's list as well as being switched off.
        const auto& listed = generator->obstaclesInChunks[ground];
        EXPECT_EQ(std::count(listed.begin(), listed.end(), &item), 0) << c.tag;
        EXPECT_EQ(notes->counts.*c.collected, 1) << c.tag;
        EXPECT_EQ(audio->itemsEffect->clip(), audio->doubleCoinsClip) << c.tag;
        EXPECT_TRUE(audio->itemsEffect->isPlaying()) << c.tag;
        // Stops the sound so that the next case cannot pass its isPlaying check on the sound of
        // this one.
        audio->itemsEffect->stop();
    }
    // The note is the last of the three cases, so its tune is the music still playing here.
    EXPECT_EQ(audio->musicState(), MusicState::Note);
    EXPECT_EQ(level->coins, 0) << "none of them is a coin";
}

TEST_F(NotesTest, TheMagnetLeavesEventItemsAlone) {
    engine::GameObject& lantern = place("Fanous", {0.0f, 0.5f, 8.0f});
    engine::GameObject& note = place("Note1", {2.0f, 0.5f, 8.0f});
    // The volume is centred on the lantern and the note lies 2 units to its side, within the width
    // of 8, so both are in reach for all ten frames. The exact position check below would show
    // even a slight pull.
    movingVolume("Magnet", {0.0f, 0.5f, 8.0f}, {8.0f, 3.0f, 4.0f});
    frames(10);
    EXPECT_TRUE(lantern.activeSelf());
    EXPECT_TRUE(note.activeSelf());
    EXPECT_EQ(lantern.transform().localPosition(), glm::vec3(0.0f, 0.5f, 8.0f));
}

TEST_F(NotesTest, TheStateReportShowsTheRunsItems) {
    manager->shouldGenerateFanous = true;
    engine::GameObject* lantern = fillSlot();
    ASSERT_NE(lantern, nullptr);
    // The counts below hold for a lantern, so the test stops here if the slot was filled with
    // anything else.
    ASSERT_TRUE(lantern->compareTag("Fanous"));
    collect(*lantern);
    const nlohmann::json items = engine.stateReport().collect()["items"];
    EXPECT_EQ(items["fanous"], 1);
    EXPECT_EQ(items["fanousPlaced"], 1);
    EXPECT_EQ(items["fanousCollected"], 1);
    EXPECT_EQ(items["notesPlaced"], 0);
}

TEST(NotesDataFileTest, TheShippedCatalogueIsSound) {
    std::string error;
    const auto data = NotesDataFile::load(std::string(PROJECT_SOURCE_DIR) + "/content/notes.json", error);
    ASSERT_TRUE(data) << error;
    // Loading and validating are separate steps: load fills `error` when it fails, while validate
    // returns its complaint and an empty text means that it has none.
    EXPECT_EQ(data->validate(), "");
    ASSERT_NE(data->getNoteDataById(NoteID::Note3), nullptr);
    EXPECT_EQ(data->getNoteDataById(NoteID::Note3)->itemTemplate, "Note3");
    EXPECT_EQ(data->getNoteDataById(NoteID::GoldenNote), nullptr) << "the golden note is not among the regular ones";
}

TEST(NotesDataFileTest, FaultyCataloguesAreNamed) {
    engine::testing::TemporaryDirectory directory;
    const std::string good = R"("noteGenerationTimeInterval": 20, "goldenNoteTimeInterval": 60, "chanceOfGettingNote": 5,
        "notes": [{"id": "Note1", "itemTemplate": "Note1"}], "goldenNote": {"id": "GoldenNote", "itemTemplate": "GoldenNote"},
        "goldenNoteClip": "goldenNoteClip")";
    struct Case {
        std::string text;
        std::string loadError;
        std::string validateError;
    };
    const Case cases[] = {
        {"{" + good + R"(, "clips": ["noteClip1", "noteClip2"]})", "", ""},
        {"{" + good + R"(, "clips": ["noteClip1"]})", "", "at least two tunes"},
        {"{" + good + R"(, "clips": ["noSuchTune", "noteClip2"]})", "unknown tune", ""},
        {R"({"noteGenerationTimeInterval": 20})", "goldenNoteTimeInterval", ""},
        {"{" + good + R"(, "clips": ["noteClip1", "noteClip2"], "x": })", "not valid JSON", ""},
    };
    for (const Case& c : cases) {
        const std::string path = (directory.path() / "notes.json").string();
        std::ofstream(path) << c.text;
        std::string error;
        engine::LogCapture quiet;
        const auto data = NotesDataFile::load(path, error);
        if (!c.loadError.empty()) {
            EXPECT_FALSE(data) << c.text;
            EXPECT_NE(error.find(c.loadError), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(data) << error;
        const std::string problem = data->validate();
        if (c.validateError.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.validateError), std::string::npos) << problem;
        }
    }
    std::string error;
    EXPECT_FALSE(NotesDataFile::load((directory.path() / "missing.json").string(), error));
    EXPECT_NE(error.find("missing.json: cannot read the file"), std::string::npos) << error;
}

}  // namespace
