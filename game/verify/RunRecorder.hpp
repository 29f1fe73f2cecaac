// Keeps the record of each run of "Game" and plays one back. The window and the runner own
// one: it starts a record as the scene loads (and seeds the run: the first with the seed it
// was given, each later one with the next of a fixed sequence), is told of every input event
// fed to the engine, and after each step notices the run's end and writes the record. In
// playback it puts the record's profile, date and seed in place as the scene loads and feeds
// the recorded events before their steps, then compares the end it reached with the record's.
#pragma once

#include "engine/core/InputScript.hpp"
#include "game/verify/RunRecord.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace game {

class RunRecorder {
public:
    // Records; writes each run's record to path at its game over (nowhere when path is empty).
    RunRecorder(engine::Engine& engine, std::uint64_t firstSeed, std::string path);
    // Plays the record back.
    RunRecorder(engine::Engine& engine, RunRecord playback);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // An event the window or a script has just fed to the engine, before the next step.
    void note(RunEvent event);
    void note(const engine::InputScript::Event& scripted);
    // Runs take their seeds from the server's tickets (RunTicketKeeper) when one is at hand, and
    // a run played from one has its record uploaded once it is over for good: at the next
    // scene load, or when the program calls uploadFinishedRun before it ends.
    void useTickets(bool on);
    void uploadFinishedRun();
    // The ticket the current or last run was played from; empty for a local seed.
    const std::string& ticket() const { return runTicket; }

    // Playback: feeds the events recorded for the step about to run.
    void feedDue();
    // After each step: the end of a run (its record written) or of the playback.
    void afterStep();

    // The record of the current or last run; written() once it has reached a game over.
    const RunRecord& current() const { return record; }
    bool written() const { return ended; }
    const std::string& writeError() const { return failure; }
    // Playback: whether the played run has reached its recorded end step, and matched it.
    bool playbackDone() const { return playing && ended; }
    bool playbackMatched() const { return matched; }
    // What the playback reached at the recorded end: score, coins and the state hash.
    const RunRecord& reached() const { return reachedEnd; }

    // Feeds one recorded event into the engine as the window or script had.
    static void apply(const RunEvent& event, engine::Engine& engine);
    // The state the run reached, without what belongs to the session rather than the run
    // (the engine's clocks, the server requests, the sign-in, push and start-up checks).
    static RunRecord::Hash stateHash(engine::Engine& engine);
    // SHA-256 over every content file with its path; computed once.
    static const RunRecord::Hash& contentHash();
    static std::string gameVersion();
    // Why this build cannot play the record; empty when it can.
    static std::string incompatibility(const RunRecord& record);

private:
    void sceneLoading(const std::string& name);
    std::uint32_t stepNow() const;
    void finishRun();

    engine::Engine& engine;
    bool playing = false;
    std::string path;
    std::uint64_t nextSeed = 1;
    RunRecord record;
    RunRecord reachedEnd;
    std::uint64_t startFrame = 0;
    bool active = false;
    bool wasDead = false;
    bool ended = false;
    bool matched = false;
    std::size_t nextEvent = 0;
    std::string failure;
    std::optional<glm::vec2> screen;
    bool tickets = false;
    std::string runTicket;
    bool uploadDue = false;
    // How many of the record's events came before the step its run last ended in.
    std::size_t eventsAtEnd = 0;
};

}  // namespace game
