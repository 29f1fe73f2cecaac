// Obstacles are read from the generator's lists per ground piece; lanes are told apart by the
// obstacles' sideways position (lanes at -2, 0 and 2).
#include "game/shell/hints/FirstRunHints.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/StateReport.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/UiGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/player/Player.hpp"
#include "game/player/SwipeManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObstacleManager.hpp"
#include "game/shell/menus/Strings.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace game {

FirstRunHints* FirstRunHints::Instance = nullptr;

namespace {

constexpr float laneSpacing = 2.0f;
// Moving obstacles drive towards the rider at up to this speed.
constexpr float movingSpeed = 6.0f;

// Rounds to the nearest lane and clamps: x = -2 gives 0, x = 0.9 gives 1, x = 2 gives 2. A rider
// between two lanes switches at the midpoint, and positions outside the track count as the outer
// lane.
int laneOf(float x) { return std::clamp(static_cast<int>(std::lround(x / laneSpacing)) + 1, 0, 2); }

// The table is built on the first call and keeps pointers into the catalogue, so the catalogue's
// entries must stay where they are. Null for a tag that is no obstacle.
const ObstacleKind* kindOfTag(const std::string& tag) {
    static const std::unordered_map<std::string, const ObstacleKind*> byTag = [] {
        std::unordered_map<std::string, const ObstacleKind*> out;
        for (const ObstacleKind& kind : ObstacleCatalogue::kinds()) out.emplace(std::string(kind.tag), &kind);
        return out;
    }();
    const auto it = byTag.find(tag);
    return it == byTag.end() ? nullptr : it->second;
}

const char* spriteOf(HintMove move) {
    switch (move) {
        case HintMove::Left: return "hint-left";
        case HintMove::Right: return "hint-right";
        case HintMove::Jump: return "hint-up";
        case HintMove::Crouch: return "hint-down";
        case HintMove::None: break;
    }
    return "";
}

// These are keys for Strings, not the texts themselves, so the caption follows the current
// language.
const char* captionOf(HintMove move) {
    switch (move) {
        case HintMove::Left: return "hint.left";
        case HintMove::Right: return "hint.right";
        case HintMove::Jump: return "hint.jump";
        case HintMove::Crouch: return "hint.crouch";
        case HintMove::None: break;
    }
    return "";
}

const char* nameOf(HintMove move) {
    switch (move) {
        case HintMove::Left: return "left";
        case HintMove::Right: return "right";
        case HintMove::Jump: return "jump";
        case HintMove::Crouch: return "crouch";
        case HintMove::None: break;
    }
    return "none";
}

// Visits active objects whose tag names a known kind, and nothing at all without a run controller.
// The order says nothing about distance, so visitors must compare positions themselves.
template <class Visit>
void forEachObstacle(Visit&& visit) {
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->obstacleManager) return;
    for (const auto& [piece, objects] : gm->obstacleManager->obstaclesInChunks)
        for (const engine::GameObject* object : objects)
            if (object->activeInHierarchy())
                if (const ObstacleKind* kind = kindOfTag(object->tag())) visit(*object, *kind);
}

}  // namespace

// The lesson's number indexes preferenceKeys and also teaching, where 0 is jump, 1 crouch and 2
// lane; the three must keep the same order.
bool FirstRunHints::learned(Lesson lesson) {
    return MyUtilities::preferences().hasKey(preferenceKeys[static_cast<std::size_t>(lesson)]);
}

void FirstRunHints::awake() {
    Instance = this;
    reportToken = engine().stateReport().add("hints", [this] {
        return nlohmann::json{{"shown", nameOf(current)},
                              {"now", now()},
                              {"hintsShown", shownCount},
                              {"teaching", {{"jump", teaching[0]}, {"crouch", teaching[1]}, {"lane", teaching[2]}}}};
    });
}

void FirstRunHints::onDestroy() {
    engine().stateReport().remove(reportToken);
    if (Instance == this) Instance = nullptr;
}

void FirstRunHints::start() {
    show(HintMove::None, false);
    if (!swipes) return;
    swipes->OnSwipeUp.push_back([this] { learn(Lesson::Jump); });
    swipes->OnSwipeDown.push_back([this] { learn(Lesson::Crouch); });
    // A swipe to either side teaches the same lesson, since both are lane changes.
    swipes->OnSwipeLeft.push_back([this] { learn(Lesson::Lane); });
    swipes->OnSwipeRight.push_back([this] { learn(Lesson::Lane); });
}

// Any swipe counts as learned, even with no hint on screen. Only the store is written: teaching
// keeps its values, so hints of this kind go on for the rest of the run and stop with the next
// one.
void FirstRunHints::learn(Lesson lesson) {
    const std::string_view key = preferenceKeys[static_cast<std::size_t>(lesson)];
    if (!MyUtilities::preferences().hasKey(key)) MyUtilities::preferences().setInt(key, 1);
    // The move answers the hint on screen: it goes until the next obstacle asks again.
    if (current != HintMove::None) {
        // Remembered so that update() does not bring the hint back for the same obstacle on the
        // next frame. A swipe in another direction than the one shown also counts as the answer.
        answered = showingFor;
        show(HintMove::None, false);
    }
}

// Takes a snapshot of the unlearned lessons on the first frame of a started run.
void FirstRunHints::beginRun() {
    runBegun = true;
    for (std::size_t i = 0; i < teaching.size(); ++i) teaching[i] = !learned(static_cast<Lesson>(i));
}

// Finds the nearest obstacle still ahead in the lane, by distance and not by time. An obstacle 32
// units away at speed 10 is 3.2 s off, but 2 s if it is of the moving kind (32 / 16). When the
// lane is empty, the result has no obstacle, and callers must test that first.
FirstRunHints::Ahead FirstRunHints::nextInLane(int lane, float riderZ, float speed) const {
    Ahead best;
    forEachObstacle([&](const engine::GameObject& object, const ObstacleKind& kind) {
        const glm::vec3 at = object.transform().position();
        if (laneOf(at.x) != lane) return;
        const float distance = at.z - riderZ;
        if (distance <= 0.0f) return;
        if (best.obstacle && distance >= best.distance) return;
        best.obstacle = &object;
        best.kind = &kind;
        best.distance = distance;
        const float closing = speed + (kind.move == PassMove::Moving ? movingSpeed : 0.0f);
        // With no closing speed the obstacle is never reached; the huge value keeps it beyond any
        // hint time.
        best.seconds = closing > 0.0f ? distance / closing : 1e9f;
    });
    return best;
}

bool FirstRunHints::laneClear(int lane, float riderZ, float untilZ) const {
    bool clear = true;
    forEachObstacle([&](const engine::GameObject& object, const ObstacleKind& kind) {
        // A ramp can be ridden up, so it does not block a lane.
        if (kind.move == PassMove::Ramp) return;
        const glm::vec3 at = object.transform().position();
        if (laneOf(at.x) != lane) return;
        const float front = at.z, back = at.z + static_cast<float>(kind.length);
        // Tests whether the obstacle's span overlaps the stretch from one unit behind the rider to
        // untilZ. With the rider at 100 and untilZ at 130, a span of 95 to 99 still blocks, while
        // one starting at 131 does not.
        if (back >= riderZ - 1.0f && front <= untilZ) clear = false;
    });
    return clear;
}

// Needs an obstacle in ahead, since kind is used unchecked. Jump and crouch kinds answer directly;
// what remains must be dodged sideways, unless a ramp leads onto it.
HintMove FirstRunHints::moveFor(const Ahead& ahead, int lane, float riderZ) const {
    switch (ahead.kind->move) {
        case PassMove::Jump: return HintMove::Jump;
        case PassMove::Crouch: return HintMove::Crouch;
        case PassMove::Ramp: return HintMove::None;
        default: break;
    }
    // A raised top right behind a ramp in the same lane is ridden, not dodged.
    if (ahead.kind->move == PassMove::RaisedTop) {
        bool rampBefore = false;
        const float front = ahead.obstacle->transform().position().z;
        forEachObstacle([&](const engine::GameObject& object, const ObstacleKind& kind) {
            const glm::vec3 at = object.transform().position();
            // For a raised top starting at 50, a ramp starting at 44 counts as leading onto it,
            // but one at 42 or earlier does not.
            if (kind.move == PassMove::Ramp && laneOf(at.x) == lane && at.z < front && at.z > front - 8.0f) rampBefore = true;
        });
        if (rampBefore) return HintMove::None;
    }
    // The side lane must stay free until the rider has passed the whole obstacle plus 2 units: a
    // front at 120 and a length of 6 give 128.
    const float until = ahead.obstacle->transform().position().z + static_cast<float>(ahead.kind->length) + 2.0f;
    const bool leftClear = lane > 0 && laneClear(lane - 1, riderZ, until);
    const bool rightClear = lane < 2 && laneClear(lane + 1, riderZ, until);
    // Both sides can be clear only from the middle lane, and the hint then points right.
    if (leftClear && rightClear) return lane == 2 ? HintMove::Left : HintMove::Right;
    if (leftClear) return HintMove::Left;
    if (rightClear) return HintMove::Right;
    // With no clear side the hint still names a lane that exists, because staying means hitting
    // the obstacle ahead.
    return lane == 0 ? HintMove::Right : HintMove::Left;
}

// Called every frame, so sprite and caption are set only when the move changes, while brightness
// is refreshed each time. Going from one move straight to another counts as a new hint.
void FirstRunHints::show(HintMove move, bool bright) {
    const bool changed = move != current;
    if (move != HintMove::None && changed) ++shownCount;
    current = move;
    swipeNow = bright;
    if (panel) panel->setActive(move != HintMove::None);
    if (move == HintMove::None) return;
    if (fade) fade->alpha = bright ? 1.0f : 0.75f;
    // The arrow turns from gold to near white when it is time to swipe.
    if (arrow) arrow->color = bright ? glm::vec4(1.0f, 0.97f, 0.75f, 1.0f) : glm::vec4(1.0f, 0.8f, 0.25f, 1.0f);
    if (changed) {
        if (arrow) arrow->sprite = spriteOf(move);
        if (caption) caption->setText(Strings::current().text(captionOf(move)));
    }
}

void FirstRunHints::update() {
    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isStarted || level->isGameOver || !player) {
        if (current != HintMove::None) show(HintMove::None, false);
        return;
    }
    if (!runBegun) beginRun();
    // With every lesson learned before the run, no obstacle search is made for the rest of it.
    if (!teaching[0] && !teaching[1] && !teaching[2]) return;

    const glm::vec3 rider = player->transform().position();
    // On a raised top or in the air nothing on the ground is in the way.
    if (rider.y > 2.0f) {
        show(HintMove::None, false);
        return;
    }
    const int lane = laneOf(rider.x);
    const Ahead ahead = nextInLane(lane, rider.z, level->movementSpeed);
    // The answer holds only while that obstacle is the nearest in the rider's lane. After a lane
    // change another one, or none, takes its place and the mark is dropped, so returning to the
    // old lane can raise the hint again.
    if (ahead.obstacle != answered) answered = nullptr;
    if (!ahead.obstacle || ahead.seconds > showSeconds || ahead.obstacle == answered) {
        show(HintMove::None, false);
        return;
    }
    showingFor = ahead.obstacle;
    const HintMove move = moveFor(ahead, lane, rider.z);
    // None also falls to Lane here, but the next test rejects it before the lesson matters.
    const Lesson lesson = move == HintMove::Jump ? Lesson::Jump : move == HintMove::Crouch ? Lesson::Crouch : Lesson::Lane;
    if (move == HintMove::None || !teaching[static_cast<std::size_t>(lesson)]) {
        show(HintMove::None, false);
        return;
    }
    // A hint appears dimmed once the obstacle is within showSeconds and brightens when the time
    // left falls to the moment for its move.
    const float moment = move == HintMove::Jump ? jumpSeconds : move == HintMove::Crouch ? crouchSeconds : laneSeconds;
    show(move, ahead.seconds <= moment);
}

// A hidden hint needs no update: hiding sets current to None, so the next show counts as a change
// and fetches the caption anew.
void FirstRunHints::languageChanged() {
    if (caption && current != HintMove::None) caption->setText(Strings::current().text(captionOf(current)));
}

}  // namespace game
