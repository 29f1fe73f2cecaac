// The animation parameters and current states of one animated model (a character, a coin, a
// badge): triggers, bools, floats and a speed feed the transitions of a shared
// AnimatorController. Poses are driven from the current state and its normalized time; the
// game asks it questions such as "does the current state carry the tag Crouch".
//
// Advanced in the late hooks of every frame (phase 7) on scaled frame time, so parameters set
// by frame hooks, routines and tweens of a frame take effect in that frame, and frame hooks of
// the next frame see the result. State and parameters are kept while the object is inactive.
#pragma once

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // A trigger stays set until a transition uses it or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    // Playback rate of every layer; 0 holds the current pose.
    void setSpeed(float value) { playbackSpeed = value; }
    float speed() const { return playbackSpeed; }

    // Switches the layer to the named state at once, at normalizedTime (0 = its start).
    // An unknown state or layer logs a warning and changes nothing.
    bool play(std::string_view state, std::size_t layer = 0, float normalizedTime = 0.0f);

    const std::string& currentStateName(std::size_t layer = 0) const;
    bool isInState(std::string_view state, std::size_t layer = 0) const;
    bool currentStateHasTag(std::string_view tag, std::size_t layer = 0) const;
    // Fraction of the current state played: 0 at its start, 1 at its end; a looping state
    // goes on past 1 (the whole part counts the loops).
    float normalizedTime(std::size_t layer = 0) const;

    // One step of every layer: transitions on parameters, then the clock, then transitions on
    // a state's end. Called by the frame; public for tools that drive animators themselves.
    void advance(float deltaSeconds);

protected:
    void lateUpdate() override;

private:
    struct Parameter {
        enum class Kind { Trigger, Bool, Float };
        std::string name;
        Kind kind = Kind::Bool;
        float value = 0.0f;
    };
    struct LayerPlayback {
        std::size_t state = 0;
        // Seconds into the current loop, and loops completed.
        float time = 0.0f;
        int loops = 0;
    };

    const AnimatorState* currentState(std::size_t layer) const;
    Parameter* findParameter(std::string_view name);
    const Parameter* findParameter(std::string_view name) const;
    Parameter& parameter(std::string_view name, Parameter::Kind kind);
    bool transitionReady(const AnimatorTransition& transition, const LayerPlayback& playback) const;

    std::shared_ptr<const AnimatorController> definition;
    std::vector<LayerPlayback> playback;
    std::vector<Parameter> parameters;
    std::vector<std::size_t> usedTriggers;
    float playbackSpeed = 1.0f;
};

}  // namespace engine
