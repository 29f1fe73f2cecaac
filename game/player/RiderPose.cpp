// Each state is a small curve over its normalized time; angles are in degrees about the
// model's own axes (x pitches forward, z leans sideways).
#include "game/player/RiderPose.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {
namespace {

// Offsets from the rest pose. A state sets just the fields it uses; the zeros left in the others
// bring those parts back to rest when the state changes.
struct Pose {
    float lift = 0.0f;
    float bodyPitch = 0.0f;
    float bodyLean = 0.0f;
    float bodyTurn = 0.0f;
    float torsoDrop = 0.0f;
    float torsoPitch = 0.0f;
    float arms = 0.0f;
    float armSpread = 0.0f;
    float legs = 0.0f;
};

constexpr float pi = std::numbers::pi_v<float>;

// Rises quickly, holds, and falls back at the end.
float envelope(float s) { return std::clamp(std::min(s / 0.15f, (1.0f - s) / 0.2f), 0.0f, 1.0f); }

// State names must match exactly, including the capital in "Fall"; an unknown name gets the riding
// pose.
Pose poseOf(const std::string& state, float time) {
    const float s = std::clamp(time, 0.0f, 1.0f);
    Pose p;
    if (state == "left" || state == "right") {
        // The sine is 0 at both ends and 1 at s = 0.5, so the lean peaks at 22 degrees halfway and
        // ends upright.
        p.bodyLean = (state == "left" ? 22.0f : -22.0f) * std::sin(pi * s);
        p.armSpread = 25.0f * std::sin(pi * s);
    } else if (state == "jump") {
        const float e = std::sin(pi * s);
        p.lift = 0.15f * e;
        p.legs = -70.0f * e;
        p.arms = -120.0f * e;
        p.torsoPitch = 15.0f * e;
    } else if (state == "crouch") {
        // Fully down from s = 0.15 to 0.8. At s = 0.9 the envelope is 0.1 / 0.2 = 0.5, so the
        // torso is 0.15 lower and the legs are at -40 degrees.
        const float e = envelope(s);
        p.torsoDrop = 0.3f * e;
        p.torsoPitch = 30.0f * e;
        p.legs = -80.0f * e;
        p.arms = -40.0f * e;
    } else if (state == "death") {
        // Reaches 1 at about s = 0.71, and the fallen pose then holds to the end.
        const float e = std::min(1.0f, s * 1.4f);
        p.bodyPitch = -90.0f * e;
        p.bodyTurn = 200.0f * e;
        p.lift = -0.25f * e;
        p.armSpread = 70.0f * e;
    } else if (state == "revive") {
        // Runs from 1 down to 0, so pitch and lift start at the values death ends on and return to
        // rest.
        const float e = 1.0f - s;
        p.bodyPitch = -90.0f * e;
        p.lift = -0.25f * e;
        p.arms = -160.0f * std::sin(pi * s);
    } else if (state == "Fall") {
        const float e = std::sin(pi * s);
        p.armSpread = 80.0f * e;
        p.legs = -30.0f * e;
    } else {
        // Riding: a gentle bob with the arms swaying.
        const float phase = 2.0f * pi * time;
        // The phase uses the unclamped time, so the bob carries on smoothly when the normalized
        // time passes 1.
        p.lift = 0.03f * std::sin(phase);
        p.arms = 8.0f * std::sin(phase);
        p.torsoPitch = 4.0f;
    }
    return p;
}

glm::quat euler(float pitch, float turn, float lean) {
    return glm::quat(glm::radians(glm::vec3(pitch, turn, lean)));
}

void turn(engine::GameObject* part, const glm::quat& rotation) {
    if (part) part->transform().setLocalRotation(rotation);
}

}  // namespace

// Keeps the rest positions that apply() adds its offsets to; before this runs, they are zero.
void RiderPose::start() {
    if (body) bodyBase = body->transform().localPosition();
    if (torso) torsoBase = torso->transform().localPosition();
}

// Sets each transform from the rest values instead of adding to its current one, so repeated calls
// in a frame do not accumulate.
void RiderPose::apply() {
    if (!animator) return;
    const Pose p = poseOf(animator->currentStateName(), animator->normalizedTime());
    if (body) {
        body->transform().setLocalPosition(bodyBase + glm::vec3(0.0f, p.lift, 0.0f));
        body->transform().setLocalRotation(euler(p.bodyPitch, p.bodyTurn, p.bodyLean));
    }
    if (torso) {
        torso->transform().setLocalPosition(torsoBase - glm::vec3(0.0f, p.torsoDrop, 0.0f));
        torso->transform().setLocalRotation(euler(p.torsoPitch, 0.0f, 0.0f));
    }
    // The spread has opposite signs on the two arms, so they open to opposite sides.
    turn(armLeft, euler(p.arms, 0.0f, -p.armSpread));
    turn(armRight, euler(p.arms, 0.0f, p.armSpread));
    turn(legLeft, euler(p.legs, 0.0f, 0.0f));
    turn(legRight, euler(p.legs, 0.0f, 0.0f));
}

}  // namespace game
