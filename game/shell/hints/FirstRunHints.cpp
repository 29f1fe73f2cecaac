// Obstacles are read from ObstacleManager's lists per ground piece and judged by where they will
// be when they reach the rider (LaneForecast), not where they stand now: a rolling wheel or a
// stone that sets off towards the rider is met where its own motion takes it.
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
#include "game/text/Strings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace game {

FirstRunHints* FirstRunHints::Instance = nullptr;

namespace {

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

void FirstRunHints::learn(Lesson lesson) {
    const std::string_view key = preferenceKeys[static_cast<std::size_t>(lesson)];
    if (!MyUtilities::preferences().hasKey(key)) MyUtilities::preferences().setInt(key, 1);
    // The move answers the hint on screen: it goes until the next obstacle asks again.
    if (current != HintMove::None) {
        if (current == HintMove::Jump || current == HintMove::Crouch) answered = showingFor;
        show(HintMove::None, false);
    }
}

// Takes a snapshot of the unlearned lessons on the first frame of a started run.
void FirstRunHints::beginRun() {
    runBegun = true;
    for (std::size_t i = 0; i < teaching.size(); ++i) teaching[i] = !learned(static_cast<Lesson>(i));
}

void FirstRunHints::gather(float riderZ, const LevelManager& level) {
    ahead.clear();
    const float speed = level.movementSpeed;
    const LaneForecast::Track track{speed, level.maxSpeed, level.incrementSpeedBy, level.incrementSpeedEvery,
                                    level.currentSpeedTimer};
    forEachObstacle([&](const engine::GameObject& object, const ObstacleKind& kind) {
        Ahead entry{&object, &kind, LaneForecast::describe(object, kind), {}};
        const glm::vec3 at = object.transform().position();
        // Beyond what the fastest of them covers before a hint could show.
        if (at.z - riderZ > (speed + 20.0f) * (showSeconds + 1.0f)) return;
        entry.pass = LaneForecast::pass(entry.at, riderZ, track);
        if (entry.pass.exit <= 0.0f) return;
        ahead.push_back(entry);
    });
}

bool FirstRunHints::ridden(const Ahead& entry, int lane) const {
    if (entry.kind->move != PassMove::RaisedTop) return false;
    // Back along the lane through raised tops laid end to end, to the ramp that leads onto them.
    float from = entry.at.z;
    for (std::size_t hops = 0; hops < ahead.size(); ++hops) {
        const Ahead* before = nullptr;
        for (const Ahead& other : ahead)
            if ((other.kind->move == PassMove::Ramp || other.kind->move == PassMove::RaisedTop) &&
                LaneForecast::laneOf(other.at.x) == lane && other.at.z < from && other.at.z > from - 8.0f &&
                (!before || other.at.z > before->at.z))
                before = &other;
        if (!before) return false;
        // A rider coming from another lane only gets onto it at the ramp's foot.
        if (before->kind->move == PassMove::Ramp) return before->pass.enter > 0.0f || lane == ridingLane;
        from = before->at.z;
    }
    return false;
}

const FirstRunHints::Ahead* FirstRunHints::threatIn(int lane) const {
    const Ahead* best = nullptr;
    for (const Ahead& entry : ahead) {
        if (entry.kind->move == PassMove::Ramp || !entry.pass.lanes[static_cast<std::size_t>(lane)]) continue;
        if (best && entry.pass.enter >= best->pass.enter) continue;
        // A raised top right behind a ramp in the same lane is ridden, not dodged.
        if (ridden(entry, lane)) continue;
        best = &entry;
    }
    return best;
}

FirstRunHints::Outlook FirstRunHints::outlook(int lane, float until) const {
    Outlook out;
    for (const Ahead& entry : ahead) {
        if (entry.kind->move == PassMove::Ramp || !entry.pass.lanes[static_cast<std::size_t>(lane)] || entry.pass.enter >= until)
            continue;
        const bool still = entry.at.sideSpeed <= 0.0f;
        if (ridden(entry, lane) || (still && (entry.kind->move == PassMove::Jump || entry.kind->move == PassMove::Crouch)))
            out.needsMove = true;
        else
            out.blocked = std::min(out.blocked, entry.pass.enter);
    }
    return out;
}

HintMove FirstRunHints::moveFor(const Ahead& threat, int lane, float speed) const {
    const bool still = threat.at.sideSpeed <= 0.0f;
    if (still && threat.kind->move == PassMove::Jump) return HintMove::Jump;
    if (still && threat.kind->move == PassMove::Crouch) return HintMove::Crouch;
    // Another lane must stay passable until the rider is past the threat and a little further:
    // free is best, then one whose obstacles a jump, a duck or a ramp gets past, then the one
    // whose blocking obstacle comes last.
    const float until = threat.pass.exit + (speed > 0.0f ? 2.0f / speed : 0.0f);
    const auto rank = [](const Outlook& o) {
        return std::isinf(o.blocked) ? (o.needsMove ? 1.0f : 0.0f) : 2.0f + 1.0f / (1.0f + o.blocked);
    };
    const auto towards = [lane](int other) { return other < lane ? HintMove::Left : HintMove::Right; };
    float best = std::numeric_limits<float>::infinity();
    int bestLane = lane == 0 ? 1 : lane - 1;
    // From the middle both sides tie and the right wins; from the right the left is the only way.
    for (const int other : {lane + 1, lane - 1}) {
        if (other < 0 || other > 2) continue;
        const float r = rank(outlook(other, until));
        if (r < best) {
            best = r;
            bestLane = other;
        }
    }
    // From an outer lane the far one may be free while the one between is only crossed.
    const int far = lane == 0 ? 2 : lane == 2 ? 0 : -1;
    if (far >= 0 && best > 0.0f && rank(outlook(far, until)) == 0.0f && outlook(1, laneSeconds).blocked > laneSeconds)
        return towards(far);
    return towards(bestLane);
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
    if (!teaching[0] && !teaching[1] && !teaching[2]) return;

    const glm::vec3 rider = player->transform().position();
    // On a raised top or in the air nothing on the ground is in the way.
    if (rider.y > 2.0f) {
        show(HintMove::None, false);
        return;
    }
    // The lane the rider is heading for: a lane change answers a hint the moment it is made.
    const int lane = std::clamp(player->positionIndex, 0, 2);
    gather(rider.z, *level);
    ridingLane = lane;
    // On a ramp or beside the walls of the raised top it leads to, a lane change hits a wall.
    for (const Ahead& entry : ahead)
        if ((entry.kind->move == PassMove::Ramp || ridden(entry, lane)) && LaneForecast::laneOf(entry.at.x) == lane &&
            entry.pass.enter < laneSeconds) {
            show(HintMove::None, false);
            return;
        }
    const Ahead* threat = threatIn(lane);
    if (!threat || threat->obstacle != answered) answered = nullptr;
    if (!threat || threat->pass.enter > showSeconds || threat->obstacle == answered) {
        show(HintMove::None, false);
        return;
    }
    showingFor = threat->obstacle;
    const HintMove move = moveFor(*threat, lane, level->movementSpeed);
    const Lesson lesson = move == HintMove::Jump ? Lesson::Jump : move == HintMove::Crouch ? Lesson::Crouch : Lesson::Lane;
    if (!teaching[static_cast<std::size_t>(lesson)]) {
        show(HintMove::None, false);
        return;
    }
    // Out of a rolling obstacle's way as soon as its free lane is known: later, other
    // obstacles may stand between.
    const float moment = move == HintMove::Jump     ? jumpSeconds
                         : move == HintMove::Crouch ? crouchSeconds
                         : threat->at.sideSpeed > 0.0f ? showSeconds
                                                     : laneSeconds;
    show(move, threat->pass.enter <= moment);
}

// A hidden hint needs no update: hiding sets current to None, so the next show counts as a change
// and fetches the caption anew.
void FirstRunHints::languageChanged() {
    if (caption && current != HintMove::None) caption->setText(Strings::current().text(captionOf(current)));
}

}  // namespace game
