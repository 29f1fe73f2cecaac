// First-run hints: while a player has not yet made a move (jump, duck, change lane), the
// obstacles that will be in the rider's lane when they reach it show that move as they
// approach: an arrow that appears early and turns bright at the moment to swipe; a lane change
// points to a lane that stays free while the obstacle passes. A move made once is stored in the
// profile, and from the next run on its hints never show again. Built by game/scenes/HintOverlay;
// the headless player (HintFollower) acts on the bright arrow.
#pragma once

#include "engine/core/Component.hpp"
#include "game/shell/hints/LaneForecast.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/scenes/ObstacleCatalogue.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class UiGroup;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class LevelManager;
class Player;
class SwipeManager;

enum class HintMove { None, Left, Right, Jump, Crouch };

class FirstRunHints : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    static FirstRunHints* Instance;

    // The three moves a hint teaches; a lane change either way counts as one.
    enum class Lesson { Jump, Crouch, Lane, Count };
    static constexpr std::array<std::string_view, 3> preferenceKeys{"hints.jump", "hints.crouch", "hints.lane"};

    Player* player = nullptr;
    SwipeManager* swipes = nullptr;
    engine::GameObject* panel = nullptr;
    engine::UiGroup* fade = nullptr;
    engine::UiImage* arrow = nullptr;
    engine::UiText* caption = nullptr;

    // The arrow shows from this long before the obstacle arrives...
    float showSeconds = 1.6f;
    // ...and turns bright when the move must start, per move (from the rider's timings: a lane
    // change takes 0.35 s to leave the lane, a jump is above low obstacles from 0.12 s to 0.6 s
    // and above a burning log only around its top, 0.17 s to 0.34 s, a duck lasts 0.75 s).
    float laneSeconds = 0.55f;
    float jumpSeconds = 0.22f;
    float crouchSeconds = 0.3f;

    HintMove shown() const { return current; }
    // The arrow is bright: swipe now.
    bool now() const { return current != HintMove::None && swipeNow; }
    // Whether a lesson's hints show in this run (decided when the run starts).
    bool teaches(Lesson lesson) const { return teaching[static_cast<std::size_t>(lesson)]; }
    std::uint32_t hintsShown() const { return shownCount; }

    static bool learned(Lesson lesson);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    struct Ahead {
        const engine::GameObject* obstacle = nullptr;
        const ObstacleKind* kind = nullptr;
        LaneForecast::Obstacle at;
        LaneForecast::Pass pass;
    };

    void learn(Lesson lesson);
    void beginRun();
    void show(HintMove move, bool bright);
    void gather(float riderZ, const LevelManager& level);
    // What stands in a lane before `until` (seconds from now): the first moment something only
    // another lane gets past arrives, and whether something else needs a jump, a duck or a ramp.
    struct Outlook {
        float blocked = std::numeric_limits<float>::infinity();
        bool needsMove = false;
    };
    const Ahead* threatIn(int lane) const;
    bool ridden(const Ahead& entry, int lane) const;
    Outlook outlook(int lane, float until) const;
    HintMove moveFor(const Ahead& threat, int lane, float speed) const;

    std::array<bool, 3> teaching{};
    bool runBegun = false;
    HintMove current = HintMove::None;
    bool swipeNow = false;
    // The obstacle the hint on screen is for, and one the player has jumped or ducked for.
    const engine::GameObject* showingFor = nullptr;
    const engine::GameObject* answered = nullptr;
    // This frame's obstacles ahead of the rider, kept to spare an allocation a frame.
    std::vector<Ahead> ahead;
    int ridingLane = 1;
    std::uint32_t shownCount = 0;
    std::uint64_t reportToken = 0;
};

}  // namespace game
