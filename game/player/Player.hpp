// The rider on the carpet. The world scrolls towards it, so it only moves sideways between the
// lanes and up and down: input and contacts set a target lateral position, height and tilt, and
// each frame the rider moves a fraction of the way towards them. It also wears the chosen
// board and character, spins for the store, shows the power-up looks and plays death and
// revive. One per game scene, reached through GameManager::player and LevelManager::player;
// driven by SwipeManager, PlayerCollider, PlayerObstacleCollider, the power-ups and the store.
#pragma once

#include "engine/core/Component.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Device;
class GameObject;
class TriggerVolume;
}  // namespace engine

namespace game {

class CameraFollow;
class CoinCollector;
class PlayerCollider;

class Player : public engine::Component {
public:
    float normalSpeed = 6.0f;
    float movingUpSpeed = 12.0f;
    float rotationSpeed = 6.0f;
    float jumpSpeed = 7.0f;
    float gravity = 20.0f;
    float groundYPosition = 0.6f;
    float jumpingHeight = 1.5f;
    float climbingYPosition = 3.0f;
    std::vector<float> allowedPositions;
    float flyGravity = 20.0f;
    float flySpeed = 8.0f;
    float flyHeight = 6.0f;
    float inFlightSpeedBoost = 4.0f;
    float rotationSpeedSkin = 360.0f;
    CoinCollector* coinCollector = nullptr;
    engine::TriggerVolume* col = nullptr;
    engine::Animator* animator = nullptr;
    CameraFollow* follow = nullptr;
    engine::GameObject* driveParticles = nullptr;
    engine::GameObject* storeParticles = nullptr;
    engine::GameObject* flyParticles = nullptr;
    engine::GameObject* speedParticles = nullptr;
    engine::GameObject* shield = nullptr;
    engine::GameObject* magnetCollider = nullptr;
    engine::GameObject* boardContainer = nullptr;
    PlayerCollider* playerCollider = nullptr;
    // Vibrates once at death when the profile allows it; none on a build without a device.
    engine::Device* device = nullptr;

    std::int32_t positionIndex = 1;
    glm::vec3 nextPosition{0.0f};
    glm::quat nextRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float currentYPosition = 0.6f;
    float currentJumpSpeed = 0.0f;
    float currentGravity = 0.0f;
    bool isGrounded = false;
    bool isJumping = false;
    bool movingUp = false;
    bool isFlying = false;
    bool isGoingUp = false;
    bool reachedFloor = true;
    bool isInvincible = false;
    bool isShielded = false;
    glm::vec3 colliderCenter{0.0f};
    glm::vec3 colliderSize{1.0f};
    float colliderOriginalHeight = 1.0f;
    float colliderOriginalY = 0.0f;
    bool isRotating = false;
    bool isFacingPlayer = false;
    float currentAngle = 0.0f;
    float rotationLimit = 360.0f;
    engine::GameObject* currenBoard = nullptr;
    engine::GameObject* currentCharacter = nullptr;
    std::string currentGroundName;

    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void fallDown();
    void setDeath();
    void revive();
    void gotCoin();
    void fly();
    void flyFall();
    void endFly();
    void startSpeedBoost();
    void endSpeedBoost();
    void activateShield();
    void endShield();
    void activateMagnet();
    void desactivateMagnet();
    void setBoard(Board board, bool rotate);
    void setCharacter(Character character, bool rotate);
    void spin(bool allowRotation);
    void facePlayer(bool facing);

    // A ground surface was touched (PlayerCollider); id only names it in the log.
    void doGround(const std::string& tag, std::uintptr_t id);
    // An obstacle was touched (PlayerObstacleCollider); obstacleName is its tag.
    void hitObstacle(const std::string& obstacleName, engine::GameObject* obstacle);

    // The current animation state's name, or "" without an animator.
    std::string animationState() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bool runOver() const;
    void trigger(const char* name);
    void storeRotation(float dt);
    void flightStep(float dt);
    void handleAnimations();
    static void setActive(engine::GameObject* object, bool value);

    std::uint64_t reportToken = 0;
};

}  // namespace game
