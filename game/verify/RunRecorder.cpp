// A run ends at each game over (a revive goes on and the next game over writes the record
// again); the record's end is that step. Playback sets the record's date on the profile's
// clock and writes its profile over the store it was given, which should be a store of its
// own: the runner gives it a fresh directory.
#include "game/verify/RunRecorder.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "engine/core/Log.hpp"
#include "game/shell/menus/NicknamePanel.hpp"
#include "game/profile/LocalDate.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/Tunnel.hpp"
#include "game/verify/RunTicketKeeper.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace game {
namespace {

constexpr const char* gameSceneName = "Game";

// The seeds of the runs after the first: splitmix64, so each follows from the one before.
std::uint64_t followingSeed(std::uint64_t seed) {
    // Unsigned arithmetic wraps by definition, so a seed leads to the same next seed on any
    // machine.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Owns the OpenSSL context and frees it once, hence no copying. Data may be added in pieces, and
// finish is called once, last.
class Sha256 {
public:
    Sha256() : context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(context); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const void* data, std::size_t size) { EVP_DigestUpdate(context, data, size); }
    // Includes the closing zero byte, so that "ab" then "c" does not hash like "a" then "bc".
    void add(const std::string& text) { add(text.data(), text.size() + 1); }
    RunRecord::Hash finish() {
        RunRecord::Hash hash{};
        unsigned int size = 0;
        EVP_DigestFinal_ex(context, hash.data(), &size);
        return hash;
    }

private:
    EVP_MD_CTX* context;
};

}  // namespace

RunRecorder::RunRecorder(engine::Engine& engine, std::uint64_t firstSeed, std::string path)
    : engine(engine), path(std::move(path)), nextSeed(firstSeed) {
    engine.setSceneLoadListener([this](engine::Engine&, const std::string& name) { sceneLoading(name); });
    NicknamePanel::setSavedListener([this](const std::string& name) {
        RunEvent saved;
        saved.kind = RunEvent::Kind::NameSaved;
        saved.text = name;
        note(std::move(saved));
    });
}

RunRecorder::RunRecorder(engine::Engine& engine, RunRecord playback)
    : engine(engine), playing(true), record(std::move(playback)) {
    engine.setSceneLoadListener([this](engine::Engine&, const std::string& name) { sceneLoading(name); });
}

RunRecorder::~RunRecorder() {
    engine.setSceneLoadListener({});
    if (!playing) NicknamePanel::setSavedListener({});
}

// Steps are counted from the load of the run's scene, so a record does not depend on how long the
// engine ran before it.
std::uint32_t RunRecorder::stepNow() const { return static_cast<std::uint32_t>(engine.time().frameCount() - startFrame); }

void RunRecorder::sceneLoading(const std::string& name) {
    // Leaving a run, or starting it again, is when it can no longer be revived.
    if (!playing) uploadFinishedRun();
    if (name != gameSceneName) {
        active = false;
        return;
    }
    startFrame = engine.time().frameCount();
    wasDead = false;
    active = true;
    if (playing) {
        // A later load in playback is a restart past the recorded end; it plays unrecorded.
        if (nextEvent > 0 || ended) {
            active = false;
            return;
        }
        auto& store = MyUtilities::preferences();
        store.batch([&] {
            store.deleteAll();
            for (const auto& entry : record.profile) {
                switch (entry.type) {
                case engine::PreferenceStore::Entry::Type::Int: store.setInt(entry.key, entry.intValue); break;
                case engine::PreferenceStore::Entry::Type::Float: store.setFloat(entry.key, entry.floatValue); break;
                case engine::PreferenceStore::Entry::Type::Text: store.setString(entry.key, entry.text); break;
                }
            }
        });
        std::string unreadable;
        if (const auto noon = LocalDate::noon(record.date, unreadable)) MyUtilities::setClock([at = *noon] { return at; });
        engine.random().setSeed(record.seed);
        Tunnel::globalIndex = record.tunnelLookIndex;
        Tunnel::usedIndexes = record.tunnelLooksUsed;
        if (record.endStep == 0) finishRun();
        return;
    }
    std::uint64_t seed = nextSeed;
    nextSeed = followingSeed(seed);
    runTicket.clear();
    if (tickets) {
        if (auto ticket = RunTicketKeeper::take()) {
            seed = ticket->seed;
            runTicket = std::move(ticket->text);
        }
    }
    engine.random().setSeed(seed);
    record = RunRecord{};
    record.gameVersion = gameVersion();
    record.seed = seed;
    record.date = LocalDate::fromDayText(MyUtilities::dayText());
    record.profile = MyUtilities::preferences().entries();
    record.tunnelLookIndex = Tunnel::globalIndex;
    record.tunnelLooksUsed = Tunnel::usedIndexes;
    record.signedIn = MyUtilities::hasPlayerToken();
    ended = false;
    if (screen) record.events.push_back(RunEvent::at(RunEvent::Kind::Screen, *screen));
}

void RunRecorder::note(RunEvent event) {
    // Remembered outside a run and in playback too, because sceneLoading needs the latest size.
    if (event.kind == RunEvent::Kind::Screen) screen = event.position;
    if (!active || playing) return;
    event.step = stepNow();
    // The pointer only stands somewhere: of moves within one step, the last is what the step sees.
    if (event.kind == RunEvent::Kind::PointerMove && !record.events.empty() &&
        record.events.back().kind == RunEvent::Kind::PointerMove && record.events.back().step == event.step) {
        record.events.back().position = event.position;
        return;
    }
    record.events.push_back(std::move(event));
}

void RunRecorder::note(const engine::InputScript::Event& scripted) {
    using Kind = engine::InputScript::Event::Kind;
    RunEvent event;
    event.position = scripted.position;
    switch (scripted.kind) {
    case Kind::Press: event.kind = RunEvent::Kind::PointerPress; break;
    case Kind::Move: event.kind = RunEvent::Kind::PointerMove; break;
    case Kind::Release: event.kind = RunEvent::Kind::PointerRelease; break;
    case Kind::KeyPress:
        event.kind = RunEvent::Kind::Key;
        event.key = scripted.key;
        // encode stores no position for keys and buttons. Clearing it here keeps a recorded event
        // equal to the one read back.
        event.position = {};
        break;
    case Kind::Button:
        event.kind = RunEvent::Kind::Button;
        event.button = scripted.button;
        event.position = {};
        break;
    }
    note(std::move(event));
}

void RunRecorder::apply(const RunEvent& event, engine::Engine& engine) {
    switch (event.kind) {
    case RunEvent::Kind::PointerPress: engine.input().pointerPress(event.position); break;
    case RunEvent::Kind::PointerMove: engine.input().pointerMove(event.position); break;
    case RunEvent::Kind::PointerRelease: engine.input().pointerRelease(event.position); break;
    case RunEvent::Kind::Key: engine.input().keyPress(event.key); break;
    case RunEvent::Kind::UiDown: engine.ui().pointerDown(event.position); break;
    case RunEvent::Kind::UiUp: engine.ui().pointerUp(event.position); break;
    case RunEvent::Kind::UiScroll: engine.ui().scrollAt(event.position, event.delta); break;
    case RunEvent::Kind::Button: engine.ui().clickByName(event.button); break;
    case RunEvent::Kind::Screen: engine.input().setScreenSize(event.position.x, event.position.y); break;
    case RunEvent::Kind::NameSaved:
        if (GameManager::Instance && GameManager::Instance->nicknamePanel) GameManager::Instance->nicknamePanel->nameSaved(event.text);
        break;
    }
}

void RunRecorder::useTickets(bool on) {
    tickets = on;
    RunTicketKeeper::useForRuns(on);
}

// Has to run before the step it feeds, since an event's step is the one it went in before.
// nextEvent is also how sceneLoading recognises a restart in playback.
void RunRecorder::feedDue() {
    if (!playing || !active) return;
    const std::uint32_t step = stepNow();
    while (nextEvent < record.events.size() && record.events[nextEvent].step <= step) apply(record.events[nextEvent++], engine);
}

void RunRecorder::afterStep() {
    // Runs in all scenes, not only during a run, so that a ticket can be ready when the next run
    // loads.
    if (tickets && !playing) RunTicketKeeper::keepOneReady();
    if (!active) return;
    if (playing) {
        // Playback ends by step count and not by death, because a record may contain deaths that
        // were followed by a revive.
        if (!ended && stepNow() >= record.endStep) finishRun();
        return;
    }
    const bool dead = GameManager::Instance && GameManager::Instance->isDead;
    // Acts only on the change from alive to dead. A revive clears wasDead, so the next death
    // finishes the run again with a later end.
    if (dead && !wasDead) finishRun();
    wasDead = dead;
}

void RunRecorder::finishRun() {
    RunRecord& end = playing ? reachedEnd : record;
    end.endStep = stepNow();
    end.score = LevelManager::Instance ? LevelManager::Instance->score : 0;
    end.coins = LevelManager::Instance ? LevelManager::Instance->coins : 0;
    end.finalState = stateHash(engine);
    ended = true;
    if (playing) {
        matched = reachedEnd.score == record.score && reachedEnd.coins == record.coins && reachedEnd.finalState == record.finalState;
        active = false;
        return;
    }
    record.contentHash = contentHash();
    eventsAtEnd = record.events.size();
    uploadDue = !runTicket.empty();
    if (path.empty()) return;
    failure.clear();
    if (!record.save(path, failure)) engine::Log::error("run record: " + failure);
}

void RunRecorder::uploadFinishedRun() {
    if (!uploadDue) return;
    uploadDue = false;
    // The events noted since the run ended (the game-over screen's taps, a restart) came after
    // its end step; the record as it was at that end is the one that replays.
    RunRecord ended = record;
    ended.events.resize(std::min(eventsAtEnd, ended.events.size()));
    RunTicketKeeper::upload(runTicket, ended);
}

RunRecord::Hash RunRecorder::stateHash(engine::Engine& engine) {
    nlohmann::json state = engine::HeadlessRunner::snapshot(engine);
    state.erase("frame");
    state.erase("time");
    // The account's sign-in, push registration and version check ran before the run, in the
    // start-up scene, which a replay does not play; the objects counted include the ones
    // that scene leaves behind. The boards' rows and status are the server's answer, which an
    // offline replay never gets.
    for (const char* session : {"backend", "signIn", "push", "startup", "objects", "activeObjects", "leaderboard", "eventLeaderboard"})
        state.erase(session);
    const std::string text = state.dump();
    Sha256 hash;
    hash.add(text.data(), text.size());
    return hash.finish();
}

const RunRecord::Hash& RunRecorder::contentHash() {
    // Worked out on the first call and kept for the life of the process; content changed on disk
    // later is not noticed.
    static const RunRecord::Hash hash = [] {
        namespace fs = std::filesystem;
        const fs::path root = GameDataLoader::contentDirectory();
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root));
        // Directory order is unspecified, so the names are sorted to give the same hash for the
        // same files. They are relative to the root, which keeps the install location out of it.
        std::sort(files.begin(), files.end());
        Sha256 sha;
        for (const auto& file : files) {
            std::ifstream in(root / file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Forward slashes on each platform. The name and size go in ahead of the bytes, so
            // content cannot shift from one file to the next without changing the hash.
            sha.add(file.generic_string());
            const std::uint64_t size = bytes.size();
            sha.add(&size, sizeof size);
            sha.add(bytes.data(), bytes.size());
        }
        return sha.finish();
    }();
    return hash;
}

std::string RunRecorder::gameVersion() { return LANTERN_VERSION; }

// Empty when the record can be played on this build, else the reason. The version is compared
// first, which spares hashing the content when it already differs.
std::string RunRecorder::incompatibility(const RunRecord& record) {
    if (record.gameVersion != gameVersion())
        return "the record is of game version \"" + record.gameVersion + "\", this build is \"" + gameVersion() + "\"";
    if (record.contentHash != contentHash()) return "the record was made on other content (hash " + RunRecord::hex(record.contentHash) + ")";
    return {};
}

}  // namespace game
