// Heights are world heights of the rider's origin; the frame time enters the gravity of jumps
// and flights squared, per frame, as the feel of the game was tuned that way.
#include "game/player/Player.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/TriggerVolume.hpp"
#include "engine/platform/Device.hpp"
#include "game/items/CoinCollector.hpp"
#include "game/items/QuestObstacle.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/CharacterAnimationController.hpp"
#include "game/player/PlayerCollider.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/store/SkinManager.hpp"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

void tell(RiderMove move) {
    if (GameManager::Instance) GameManager::Instance->events.riderMoved.publish({move});
}

void notifyMission(MissionID id) {
    if (GameManager::Instance && GameManager::Instance->missionManager) GameManager::Instance->missionManager->notify(id, -1);
}

// The quaternion constructor takes w first, so this is no rotation; noseUp is a tilt of 45 degrees
// about the x axis.
const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};
const glm::quat noseUp = glm::angleAxis(glm::radians(-45.0f), glm::vec3(1.0f, 0.0f, 0.0f));

// The share of the remaining distance to cover this frame. A rate of 10 over 0.02 s gives 0.2;
// over 0.2 s it would give 2 and is capped at 1, so easing can't overshoot.
float fraction(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

}  // namespace

// The report callback captures this, so onDestroy() has to remove it by the token before the rider
// is gone.
void Player::awake() {
    reportToken = engine().stateReport().add("rider", [this] {
        const glm::vec3 at = transform().position();
        return nlohmann::json{
            {"lane", positionIndex},
            {"position", {at.x, at.y, at.z}},
            {"target", {nextPosition.x, nextPosition.y, nextPosition.z}},
            {"floor", currentYPosition},
            {"grounded", isGrounded},
            {"jumping", isJumping},
            {"movingUp", movingUp},
            {"flying", isFlying},
            {"reachedFloor", reachedFloor},
            {"invincible", isInvincible},
            {"shielded", isShielded},
            {"animation", animationState()},
            {"ground", currentGroundName},
        };
    });
}

void Player::onDestroy() { engine().stateReport().remove(reportToken); }

void Player::start() {
    // Working copies: fly(), flyFall() and flightStep() change them, and endFly() restores them
    // from the base values.
    currentGravity = gravity;
    currentJumpSpeed = jumpSpeed;
    currentYPosition = groundYPosition;
    const glm::vec3 at = transform().localPosition();
    nextPosition = {at.x, currentYPosition, at.z};
    // Captured while the collider still has its standing shape; handleAnimations() rebuilds the
    // collider from these values every frame of a run.
    if (col) {
        colliderCenter = col->center;
        colliderSize = col->size;
        colliderOriginalHeight = col->size.y;
        colliderOriginalY = col->center.y;
    }
    movingUp = false;
    reachedFloor = true;
    nextRotation = identity;
}

bool Player::runOver() const { return LevelManager::Instance && LevelManager::Instance->isGameOver; }

void Player::trigger(const char* name) {
    if (animator) animator->setTrigger(name);
}

void Player::setActive(engine::GameObject* object, bool value) {
    if (object) object->setActive(value);
}

std::string Player::animationState() const { return animator ? animator->currentStateName() : std::string(); }

// Store turns and flights are stepped before the run check, so they go on outside a run. The rest
// steers nextPosition, which is the goal, and then eases the transform towards it; the two heights
// therefore differ while the rider moves.
void Player::update() {
    const float dt = engine().time().deltaTime();
    storeRotation(dt);
    if (!reachedFloor) flightStep(dt);

    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->isStarted || level->isGameOver) return;

    handleAnimations();

    // Gravity is suspended while climbing a ramp or flying. Otherwise it lowers the goal: with
    // gravity times jump speed at 1000 and a 0.02 s frame, by 0.4.
    if (!movingUp && !isFlying) {
        nextPosition.y -= currentGravity * currentJumpSpeed * dt * dt;
    } else if (currentYPosition == climbingYPosition && std::abs(transform().localPosition().y - climbingYPosition) <= 0.1f) {
        // The top of a ramp that leads onto nothing: back to the ground.
        currentGroundName.clear();
        // The ground name has to be cleared before this call, because fallDown() returns at once
        // while it is "Ground_MoveUp".
        fallDown();
    }

    // The goal never stays below the current floor, and meeting the floor ends a jump. Only at
    // ground level does the camera return to its base and the surface name get dropped; on a
    // raised floor both are kept.
    if (nextPosition.y < currentYPosition) {
        nextPosition.y = currentYPosition;
        isJumping = false;
        if (currentYPosition == groundYPosition) {
            if (follow) follow->moveDown();
            currentGroundName.clear();
        }
    }

    engine::Transform& t = transform();
    const glm::vec3 at = t.localPosition();
    const float x = glm::mix(at.x, nextPosition.x, fraction(normalSpeed, dt));
    const float y = glm::mix(at.y, nextPosition.y, fraction(movingUp ? movingUpSpeed : normalSpeed, dt));
    // Sideways and vertical movement are eased, while depth is taken straight from the goal.
    t.setLocalPosition({x, y, nextPosition.z});
    const glm::quat r = t.localRotation();
    const float k = fraction(rotationSpeed, dt);
    // Component-wise, the way the tilt was tuned; the transform normalises the result.
    t.setLocalRotation(glm::quat(glm::mix(r.w, nextRotation.w, k), glm::mix(r.x, nextRotation.x, k),
                                 glm::mix(r.y, nextRotation.y, k), glm::mix(r.z, nextRotation.z, k)));
}

// Turns the rider by a step per frame until the sum reaches rotationLimit: 360 after spin(), 180
// after facePlayer().
void Player::storeRotation(float dt) {
    if (!isRotating) return;
    const float step = dt * rotationSpeedSkin;
    currentAngle += step;
    engine::Transform& t = transform();
    t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(step), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (currentAngle < rotationLimit) return;
    isRotating = false;
    setActive(storeParticles, false);
    // The last step usually passes the limit, for example 355 plus 10, so the yaw is set outright
    // to the facing that isFacingPlayer asks for.
    t.setLocalEulerAngles({0.0f, isFacingPlayer ? 180.0f : 0.0f, 0.0f});
    currentAngle = 0.0f;
}

// Runs from take-off until endFly(). While isJumping holds, the goal climbs until it passes
// flyHeight, then gravity is zeroed to hold it there. After flyFall() has cleared isJumping and
// isGoingUp, it waits for ground contact or a height within 0.1 of the ground, and lands.
void Player::flightStep(float dt) {
    if (isJumping) {
        if (nextPosition.y <= flyHeight) {
            nextPosition.y += 2.0f * currentGravity * currentJumpSpeed * dt * dt;
        } else {
            isGoingUp = false;
            currentGravity = 0.0f;
        }
    } else if (!isGoingUp) {
        if (isGrounded || transform().localPosition().y <= groundYPosition + 0.1f) endFly();
    }
}

// The collider follows the animator's state, not the crouch input, so it is low exactly while a
// state tagged "Crouch" plays. Without an animator the rider counts as standing.
void Player::handleAnimations() {
    if (!col) return;
    const bool crouching = animator && animator->currentStateHasTag("Crouch");
    col->center = {colliderCenter.x, crouching ? 0.0f : colliderOriginalY, colliderCenter.z};
    col->size = {colliderSize.x, crouching ? 0.25f : colliderOriginalHeight, colliderSize.z};
}

void Player::moveLeft() {
    const auto lanes = static_cast<std::int32_t>(allowedPositions.size());
    if (runOver() || positionIndex <= 0 || positionIndex >= lanes) return;
    positionIndex -= 1;
    nextPosition.x = allowedPositions[static_cast<std::size_t>(positionIndex)];
    if (follow) follow->moveLeft();
    trigger("left");
    tell(RiderMove::Slide);
}

void Player::moveRight() {
    const auto lanes = static_cast<std::int32_t>(allowedPositions.size());
    if (runOver() || positionIndex < 0 || positionIndex + 1 >= lanes) return;
    positionIndex += 1;
    nextPosition.x = allowedPositions[static_cast<std::size_t>(positionIndex)];
    if (follow) follow->moveRight();
    trigger("right");
    tell(RiderMove::Slide);
}

void Player::moveUp() {
    if (runOver() || isJumping || !reachedFloor) return;
    trigger("jump");
    nextRotation = identity;
    isJumping = true;
    movingUp = false;
    isGrounded = false;
    nextPosition.y = currentYPosition + jumpingHeight;
    currentYPosition = groundYPosition;
    tell(RiderMove::Slide);
}

void Player::moveDown() {
    if (runOver() || !reachedFloor) return;
    trigger("crouch");
    nextPosition.y = currentYPosition;
    tell(RiderMove::Crouch);
    isJumping = false;
}

// Ignored in a jump, where gravity brings the rider down anyway, and on a ramp still being
// climbed. Floor and goal drop together, so the descent is eased by update().
void Player::fallDown() {
    if (isJumping || currentGroundName == "Ground_MoveUp") return;
    movingUp = false;
    isGrounded = false;
    currentYPosition = nextPosition.y = groundYPosition;
    nextRotation = identity;
    if (follow) follow->moveDown();
}

void Player::fly() {
    currentGravity = flyGravity;
    currentJumpSpeed = flySpeed;
    trigger("jump");
    nextRotation = identity;
    isGrounded = false;
    if (follow) follow->fly();
    isJumping = true;
    isInvincible = true;
    isGoingUp = true;
    reachedFloor = false;
    isFlying = true;
    if (LevelManager::Instance) LevelManager::Instance->movementSpeed += inFlightSpeedBoost;
    tell(RiderMove::TakeOff);
    setActive(flyParticles, true);
}

void Player::flyFall() {
    isFlying = false;
    isJumping = false;
    reachedFloor = false;
    // A flight that ends before it has risen to its height would otherwise never meet the
    // landing test and leave the rider in the air, invincible, for the rest of the run.
    isGoingUp = false;
    currentGravity = flyGravity;
    currentJumpSpeed = flySpeed;
    trigger("Fall");
    if (follow) follow->fallFromFly();
    tell(RiderMove::Landing);
    setActive(flyParticles, false);
}

void Player::endFly() {
    // Keeps a repeated call from taking the speed boost off twice.
    if (reachedFloor) return;
    reachedFloor = true;
    isInvincible = false;
    if (follow) follow->endFly();
    currentJumpSpeed = jumpSpeed;
    currentGravity = gravity;
    // The speed doesn't drop below the level's initial one: 12 less a boost of 5, with an initial
    // speed of 8, gives 8.
    if (LevelManager* level = LevelManager::Instance)
        level->movementSpeed = std::max(level->movementSpeed - inFlightSpeedBoost, level->initialMovementSpeed);
}

void Player::setDeath() {
    trigger("death");
    if (GameManager::Instance && GameManager::Instance->skillManager) GameManager::Instance->skillManager->death();
    setActive(driveParticles, false);
    if (device && MyUtilities::hasVibration()) device->vibrate();
}

void Player::revive() {
    trigger("revive");
    setActive(driveParticles, true);
    currentYPosition = nextPosition.y = groundYPosition;
    // The revive clears the fatal piece, and volumes switched off while overlapping give no
    // leave event: forget the raised surfaces of that piece so the next ones count right.
    movingUp = false;
    nextRotation = identity;
    currentGroundName.clear();
    if (playerCollider) playerCollider->groundUpCounter = 0;
}

void Player::gotCoin() {
    if (coinCollector) coinCollector->init();
}

void Player::startSpeedBoost() { setActive(speedParticles, true); }
void Player::endSpeedBoost() { setActive(speedParticles, false); }

// While the flag is set, hitObstacle() returns before it can end the run.
void Player::activateShield() {
    isShielded = true;
    setActive(shield, true);
}

void Player::endShield() {
    isShielded = false;
    setActive(shield, false);
}

void Player::activateMagnet() { setActive(magnetCollider, true); }
void Player::desactivateMagnet() { setActive(magnetCollider, false); }

// Replaces the board under its container and turns the rider if asked. If the store or container
// is missing, the current board stays.
void Player::setBoard(Board board, bool rotate) {
    const SkinManager* skins = GameManager::Instance ? GameManager::Instance->skinManager : nullptr;
    if (!skins || !boardContainer) {
        engine::Log::warning("no store or board container to put the board on");
        return;
    }
    if (currenBoard) scene().destroy(*currenBoard);
    currenBoard = engine().templates().instantiate(skins->getBoard(board), boardContainer);
    spin(rotate);
}

void Player::setCharacter(Character character, bool rotate) {
    const SkinManager* skins = GameManager::Instance ? GameManager::Instance->skinManager : nullptr;
    if (!skins) {
        engine::Log::warning("no store to take the character from");
        return;
    }
    if (currentCharacter) scene().destroy(*currentCharacter);
    currentCharacter = engine().templates().instantiate(skins->getCharacter(character), &gameObject());
    // The old animator belonged to the destroyed model, so it must be replaced with the model. A
    // null one is tolerated by trigger(), animationState() and handleAnimations().
    animator = currentCharacter ? currentCharacter->getComponentInChildren<engine::Animator>(true) : nullptr;
    const auto* controller =
        currentCharacter ? currentCharacter->getComponentInChildren<CharacterAnimationController>(true) : nullptr;
    // Without a new point the collider must not go on following the destroyed model.
    if (playerCollider) playerCollider->setParentConstraint(controller ? controller->characterConstraintObject : nullptr);
    spin(rotate);
}

void Player::spin(bool allowRotation) {
    isRotating = allowRotation;
    rotationLimit = 360.0f;
    if (!allowRotation) return;
    setActive(storeParticles, true);
    tell(RiderMove::Spin);
}

// A half turn; isFacingPlayer decides the final yaw, 180 or 0 degrees, and later spins end at it
// too. The drive particles are off while facing the player.
void Player::facePlayer(bool facing) {
    rotationLimit = 180.0f;
    isFacingPlayer = facing;
    isRotating = true;
    setActive(driveParticles, !facing);
}

// Sets the floor height, tilt and surface name from the tag of the ground touched.
void Player::doGround(const std::string& tag, std::uintptr_t id) {
    engine::Log::debug("Grounding ID -> ", id, " Tag: ", tag);
    // During the climb of a flight, a touched surface must not clear isJumping, or flightStep()
    // would stop raising the goal.
    if (isGoingUp) return;
    const bool raised = tag == "GroundUp" || tag == "Ground_MoveUp";
    if (raised) {
        if (follow) follow->moveUp();
        // Floor and goal are raised together, so that update() holds the rider at climbing height
        // instead of pulling it back to the ground.
        nextPosition.y = currentYPosition = climbingYPosition;
    }
    if (tag == "GroundUp") movingUp = false;
    if (tag == "Ground_MoveUp") {
        // Counted only when the climb begins; further ramp contacts find movingUp already set.
        if (!movingUp) notifyMission(MissionID::GoOverRamp);
        movingUp = true;
        nextRotation = noseUp;
    } else {
        // "GroundUp" has just cleared movingUp, so the rider levels out there. Other ground
        // touched in mid-climb keeps the nose up.
        nextRotation = movingUp ? noseUp : identity;
    }
    isGrounded = true;
    isJumping = false;
    currentGroundName = tag;
}

void Player::hitObstacle(const std::string& obstacleName, engine::GameObject* obstacle) {
    if (runOver()) return;
    const bool onRaised = currentGroundName == "GroundUp" || currentGroundName == "Ground_MoveUp";
    if (obstacleName == "Obstacle_LeftSide") {
        if (!onRaised) moveLeft();
        return;
    }
    if (obstacleName == "Obstacle_RightSide") {
        if (!onRaised) moveRight();
        return;
    }
    if (obstacleName == "Quest_Obstacle") {
        const auto* quest = obstacle ? obstacle->getComponent<QuestObstacle>() : nullptr;
        if (quest) notifyMission(quest->missionID);
        return;
    }
    if (isShielded || isInvincible) return;
    if (GameManager::Instance) GameManager::Instance->events.riderDied.publish({obstacleName});
    if (LevelManager::Instance) LevelManager::Instance->setGameOver(obstacle);
}

}  // namespace game
