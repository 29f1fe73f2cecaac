// Names are resolved to indices as the definition is built, so a running animator compares
// no strings but parameter names; a name that does not resolve is logged and skipped.
#include "engine/anim/AnimatorController.hpp"

#include "engine/core/Log.hpp"

namespace engine {

// Builds the tables an animator plays from: layers that own their states and the transitions
// between them. The building calls return the controller so they can be chained, and the
// transition calls all go through addTransition, which turns state names into indices within one
// layer. Names are looked up at the time of the call, so a state has to be added before a
// transition or speed parameter mentions it. States are only appended, which keeps stored indices
// valid.
AnimatorController::AnimatorController() { layerList.push_back(AnimatorLayer{"Base", {}, {}, 0}); }

// The constructor has already made layer 0, so the first call returns 1.
std::size_t AnimatorController::addLayer(std::string name) {
    layerList.push_back(AnimatorLayer{std::move(name), {}, {}, 0});
    return layerList.size() - 1;
}

AnimatorController& AnimatorController::state(std::string name, float duration, bool loop,
                                              std::initializer_list<std::string_view> tags, std::size_t layer) {
    if (layer >= layerList.size()) {
        Log::error("animator state \"" + name + "\" added to a missing layer");
        return *this;
    }
    // Names are unique within a layer, though two layers may share one. The first definition
    // stays, since findState stops at the first match and could not reach a second.
    if (findState(name, layer) != AnimatorTransition::kAnyState) {
        Log::error("animator state \"" + name + "\" defined twice");
        return *this;
    }
    AnimatorState added;
    added.name = std::move(name);
    // A negative or NaN duration fails the comparison and becomes 0, which an animator treats as a
    // state that is over on its first step.
    added.duration = duration > 0.0f ? duration : 0.0f;
    added.loop = loop;
    for (const std::string_view tag : tags) added.tags.emplace_back(tag);
    layerList[layer].states.push_back(std::move(added));
    return *this;
}

AnimatorController& AnimatorController::stateSpeedParameter(std::string_view stateName, std::string parameter,
                                                            std::size_t layer) {
    const std::size_t index = findState(stateName, layer);
    if (index == AnimatorTransition::kAnyState) {
        Log::error("no animator state \"" + std::string(stateName) + "\" for a speed parameter");
        return *this;
    }
    // The parameter need not exist yet: until an animator has a float of that name, the state
    // plays at rate 1.
    layerList[layer].states[index].speedParameter = std::move(parameter);
    return *this;
}

std::size_t AnimatorController::findState(std::string_view name, std::size_t layer) const {
    if (layer >= layerList.size()) return AnimatorTransition::kAnyState;
    const auto& states = layerList[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return i;
    return AnimatorTransition::kAnyState;
}

AnimatorController& AnimatorController::addTransition(std::string_view from, std::string_view to,
                                                      AnimatorTransition transition, std::size_t layer) {
    const std::size_t toIndex = findState(to, layer);
    const std::size_t fromIndex = from == "*" ? AnimatorTransition::kAnyState : findState(from, layer);
    // A failed lookup and "*" both give kAnyState, so the text of from is tested as well. Without
    // that, a misspelled source state would become a transition from any state. With Idle at 0 and
    // Run at 1, "*" to Run stores from as kAnyState and to as 1.
    if (toIndex == AnimatorTransition::kAnyState || (from != "*" && fromIndex == AnimatorTransition::kAnyState)) {
        Log::error("animator transition \"" + std::string(from) + "\" -> \"" + std::string(to) +
                   "\" names a missing state");
        return *this;
    }
    transition.from = fromIndex;
    transition.to = toIndex;
    layerList[layer].transitions.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::onTrigger(std::string_view from, std::string trigger, std::string_view to,
                                                  std::size_t layer) {
    AnimatorTransition t;
    t.when = AnimatorTransition::When::Trigger;
    t.parameter = std::move(trigger);
    return addTransition(from, to, std::move(t), layer);
}

AnimatorController& AnimatorController::onBool(std::string_view from, std::string name, bool value,
                                               std::string_view to, std::size_t layer) {
    AnimatorTransition t;
    t.when = AnimatorTransition::When::Bool;
    t.parameter = std::move(name);
    t.boolValue = value;
    return addTransition(from, to, std::move(t), layer);
}

AnimatorController& AnimatorController::whenDone(std::string_view from, std::string_view to, std::size_t layer) {
    // At a state's end, advance looks for a transition whose from equals the current index, which
    // kAnyState does not match.
    if (from == "*") {
        Log::error("an animator end-of-state transition needs a state to leave");
        return *this;
    }
    AnimatorTransition t;
    t.when = AnimatorTransition::When::Done;
    return addTransition(from, to, std::move(t), layer);
}

}  // namespace engine
