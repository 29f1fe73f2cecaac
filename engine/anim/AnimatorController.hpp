// The definition of an animation state machine, built in C++ by the game and shared by every
// Animator that uses it (one for all coins, one per character): layers of named states with
// durations and tags, and the transitions between them on triggers, bools and state ends.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    float duration = 1.0f;
    // A looping state plays on; a state that does not loop ends (and holds its last pose)
    // unless a transition leaves it when it is done.
    bool loop = false;
    std::vector<std::string> tags;
    // When set, the state plays at that float parameter's value times the animator's speed.
    std::string speedParameter;
};

struct AnimatorTransition {
    enum class When { Trigger, Bool, Done };
    static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);

    std::size_t from = kAnyState;
    std::size_t to = 0;
    When when = When::Trigger;
    std::string parameter;
    bool boolValue = true;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // The state the layer starts in: the first one added.
    std::size_t entry = 0;
};

class AnimatorController {
public:
    AnimatorController();

    // A new layer (layer 0 exists from the start); returns its index.
    std::size_t addLayer(std::string name);

    // Adds a state to a layer; the first state of a layer is where it starts.
    AnimatorController& state(std::string name, float duration, bool loop = false,
                              std::initializer_list<std::string_view> tags = {}, std::size_t layer = 0);
    AnimatorController& stateSpeedParameter(std::string_view stateName, std::string parameter, std::size_t layer = 0);
    // Transitions are tried in the order added; "from" of "*" means from any state.
    AnimatorController& onTrigger(std::string_view from, std::string trigger, std::string_view to, std::size_t layer = 0);
    AnimatorController& onBool(std::string_view from, std::string name, bool value, std::string_view to,
                               std::size_t layer = 0);
    // Leaves a state that does not loop when it has played to its end ("return to X when done").
    AnimatorController& whenDone(std::string_view from, std::string_view to, std::size_t layer = 0);

    const std::vector<AnimatorLayer>& layers() const { return layerList; }
    // The state's index in the layer, or kAnyState when there is none of that name.
    std::size_t findState(std::string_view name, std::size_t layer = 0) const;

private:
    AnimatorController& addTransition(std::string_view from, std::string_view to, AnimatorTransition transition,
                                      std::size_t layer);

    std::vector<AnimatorLayer> layerList;
};

}  // namespace engine
