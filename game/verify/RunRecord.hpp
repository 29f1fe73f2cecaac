// A recorded run: what the game needs to play one run again exactly (the build's version, a
// hash of its content, the seed, the profile at the run's start, the local date) and every
// input event with the step it went in before, the few values a run inherits from the runs before it in the same launch,
// plus the end it reached (steps, score, coins
// and a hash of the final state). The recorder writes one at game over; the runner and the
// server's verifier read it back. Stored in a compact binary form, deflated.
#pragma once

#include "engine/core/Input.hpp"
#include "engine/store/PreferenceStore.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct RunEvent {
    // What the window or an input script handed to the engine: the pointer, keys, and the
    // UI's own halves of a tap, its scrolling and clicks by a button's name.
    // Screen is the screen's size (in position) as it was set, since the UI is laid out on it.
    // NameSaved is the server's yes to the nickname (in text): it closes the nickname panel,
    // which an offline replay would otherwise never see.
    enum class Kind : std::uint8_t { PointerPress, PointerMove, PointerRelease, Key, UiDown, UiUp, UiScroll, Button, Screen, NameSaved };
    std::uint32_t step = 0;
    Kind kind = Kind::PointerPress;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    engine::Key key = engine::Key::Start;
    std::string button;
    std::string text;

    static RunEvent at(Kind kind, glm::vec2 position, glm::vec2 delta = glm::vec2(0.0f)) {
        RunEvent event;
        event.kind = kind;
        event.position = position;
        event.delta = delta;
        return event;
    }
    static RunEvent pressed(engine::Key key) {
        RunEvent event;
        event.kind = Kind::Key;
        event.key = key;
        return event;
    }

    bool operator==(const RunEvent&) const = default;
};

struct RunRecord {
    using Hash = std::array<std::uint8_t, 32>;

    std::string gameVersion;
    Hash contentHash{};
    std::uint64_t seed = 1;
    // The local date the run took as today, YYYY-MM-DD.
    std::string date;
    std::vector<engine::PreferenceStore::Entry> profile;
    // The tunnels' choice of look, which carries over from one run of a launch to the next.
    std::int32_t tunnelLookIndex = 0;
    std::vector<std::int32_t> tunnelLooksUsed;
    // Whether an account was signed in: a first entry with one opens the nickname panel.
    bool signedIn = false;
    std::vector<RunEvent> events;
    // Steps from the run's start to the end of the step in which the run last ended.
    std::uint32_t endStep = 0;
    std::int32_t score = 0;
    std::int32_t coins = 0;
    Hash finalState{};

    std::vector<std::uint8_t> encode() const;
    // nullopt with a reason for anything that is not a whole record of this format.
    static std::optional<RunRecord> decode(const std::vector<std::uint8_t>& bytes, std::string& error);
    // The same for the inflated body alone, what decode reads once zlib has unpacked it.
    static std::optional<RunRecord> decodeBody(const std::vector<std::uint8_t>& body, std::string& error);

    bool save(const std::string& path, std::string& error) const;
    static std::optional<RunRecord> load(const std::string& path, std::string& error);

    static std::string hex(const Hash& hash);
};

}  // namespace game
