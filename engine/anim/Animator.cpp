// Transitions switch states instantly (there is no blending: poses follow the current state
// alone). At most one parameter transition and one end-of-state transition per layer a frame.
#include "engine/anim/Animator.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

namespace {

// Runs the state machine of one model over a shared, read-only definition. Setters write named
// parameters into one list that all layers read; advance then tests each layer's transitions,
// moves its clock and handles the state's end, and the queries read the resulting index and time.
// Playback entries are made at construction and share their indices with the definition's layers,
// so a controller needs all its layers before an animator is built on it.
const std::string kNoState;

}  // namespace

// A null controller is replaced by a default one, whose single layer has no states, so the other
// methods can use the definition without a null check.
Animator::Animator(std::shared_ptr<const AnimatorController> controller) : definition(std::move(controller)) {
    if (!definition) {
        Log::error("animator without a controller");
        definition = std::make_shared<const AnimatorController>();
    }
    for (const AnimatorLayer& layer : definition->layers()) playback.push_back(LayerPlayback{layer.entry, 0.0f, 0});
    usedTriggers.reserve(playback.size());  // at most one parameter transition per layer a frame
    // The triggers and bools the transitions read exist from the start (unset reads the same
    // as absent), so setting one in play never grows the list.
    for (const AnimatorLayer& layer : definition->layers())
        for (const AnimatorTransition& t : layer.transitions) {
            if (t.when == AnimatorTransition::When::Trigger) parameter(t.parameter, Parameter::Kind::Trigger);
            if (t.when == AnimatorTransition::When::Bool) parameter(t.parameter, Parameter::Kind::Bool);
        }
}

Animator::Parameter* Animator::findParameter(std::string_view name) {
    for (Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::findParameter(std::string_view name) const {
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Finds or creates the entry and gives it the caller's kind, so a name has one kind at a time and
// the last setter decides it: after setFloat on a trigger's name, isTriggerSet reads false. The
// returned reference holds only until the list grows.
Animator::Parameter& Animator::parameter(std::string_view name, Parameter::Kind kind) {
    Parameter* p = findParameter(name);
    if (!p) {
        parameters.push_back(Parameter{std::string(name), kind, 0.0f});
        p = &parameters.back();
    }
    p->kind = kind;
    return *p;
}

void Animator::setTrigger(std::string_view name) { parameter(name, Parameter::Kind::Trigger).value = 1.0f; }

void Animator::resetTrigger(std::string_view name) {
    if (Parameter* p = findParameter(name)) p->value = 0.0f;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p && p->kind == Parameter::Kind::Trigger && p->value != 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
    parameter(name, Parameter::Kind::Bool).value = value ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p && p->kind == Parameter::Kind::Bool && p->value != 0.0f;
}

void Animator::setFloat(std::string_view name, float value) { parameter(name, Parameter::Kind::Float).value = value; }

float Animator::getFloat(std::string_view name, float fallback) const {
    const Parameter* p = findParameter(name);
    return p && p->kind == Parameter::Kind::Float ? p->value : fallback;
}

bool Animator::play(std::string_view state, std::size_t layer, float normalizedTime) {
    const std::size_t index = definition->findState(state, layer);
    // A missing layer gives this result too, so the indexing below stays in range.
    if (index == AnimatorTransition::kAnyState) {
        Log::warning("no animator state \"" + std::string(state) + "\" on layer " + std::to_string(layer));
        return false;
    }
    const AnimatorState& target = definition->layers()[layer].states[index];
    const float start = std::max(0.0f, normalizedTime);
    // The whole part becomes finished loops, the rest a position in seconds. For a looping state
    // of 0.8 s, 2.25 gives 2 loops and 0.25 * 0.8 = 0.2 s, which normalizedTime reads back as
    // 2.25.
    const int loops = target.loop ? static_cast<int>(start) : 0;
    playback[layer] = LayerPlayback{index, (target.loop ? start - static_cast<float>(loops) : start) * target.duration, loops};
    return true;
}

const AnimatorState* Animator::currentState(std::size_t layer) const {
    if (layer >= playback.size()) return nullptr;
    const auto& states = definition->layers()[layer].states;
    // A layer without states still holds index 0, which fails this test and gives null.
    return playback[layer].state < states.size() ? &states[playback[layer].state] : nullptr;
}

const std::string& Animator::currentStateName(std::size_t layer) const {
    const AnimatorState* state = currentState(layer);
    // The result is a reference, so the fallback has to outlive the call.
    return state ? state->name : kNoState;
}

bool Animator::isInState(std::string_view state, std::size_t layer) const {
    const AnimatorState* current = currentState(layer);
    return current && current->name == state;
}

bool Animator::currentStateHasTag(std::string_view tag, std::size_t layer) const {
    const AnimatorState* state = currentState(layer);
    return state && std::find(state->tags.begin(), state->tags.end(), tag) != state->tags.end();
}

float Animator::normalizedTime(std::size_t layer) const {
    const AnimatorState* state = currentState(layer);
    if (!state) return 0.0f;
    // A state without length counts as finished, which also avoids a division by zero.
    if (state->duration <= 0.0f) return 1.0f;
    const float fraction = playback[layer].time / state->duration;
    return state->loop ? static_cast<float>(playback[layer].loops) + fraction : std::min(fraction, 1.0f);
}

bool Animator::transitionReady(const AnimatorTransition& transition, const LayerPlayback& layer) const {
    if (transition.from != AnimatorTransition::kAnyState && transition.from != layer.state) return false;
    switch (transition.when) {
        case AnimatorTransition::When::Trigger: return isTriggerSet(transition.parameter);
        case AnimatorTransition::When::Bool:
            // From any state, a bool that holds must not restart its target every frame.
            if (transition.from == AnimatorTransition::kAnyState && transition.to == layer.state) return false;
            // An unset bool reads false, so a transition waiting for false is ready before the
            // bool is ever set.
            return getBool(transition.parameter) == transition.boolValue;
        // These depend on the clock, so advance tests them itself after moving it.
        case AnimatorTransition::When::Done: return false;
    }
    return false;
}

void Animator::advance(float deltaSeconds) {
    const auto& layers = definition->layers();
    usedTriggers.clear();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        if (layer.states.empty()) continue;
        LayerPlayback& current = playback[l];
        for (const AnimatorTransition& transition : layer.transitions) {
            if (!transitionReady(transition, current)) continue;
            if (transition.when == AnimatorTransition::When::Trigger) {
                Parameter* used = findParameter(transition.parameter);
                // A ready trigger is in the list, so the pointer is not null. The trigger is only
                // noted here and stays set, so later layers can still react to it.
                usedTriggers.push_back(static_cast<std::size_t>(used - parameters.data()));
            }
            current = LayerPlayback{transition.to, 0.0f, 0};
            break;
        }
        // Looked up after the switch, so a state entered on a parameter already plays this step's
        // time.
        const AnimatorState& state = layer.states[current.state];
        const float rate = playbackSpeed * (state.speedParameter.empty() ? 1.0f : getFloat(state.speedParameter, 1.0f));
        current.time += deltaSeconds * rate;
        if (current.time < state.duration) continue;
        if (state.loop && state.duration > 0.0f) {
            // For a 0.5 s state at 1.3 s, wraps is 2, loops grows by 2 and 0.3 s remain, so a long
            // step counts each loop it crossed.
            const int wraps = static_cast<int>(current.time / state.duration);
            current.loops += wraps;
            current.time -= static_cast<float>(wraps) * state.duration;
        } else {
            current.time = state.duration;
        }
        // A looping state gets here too, on a step in which it wraps. The next state starts at 0;
        // time played past the end is not carried over.
        for (const AnimatorTransition& transition : layer.transitions) {
            if (transition.when != AnimatorTransition::When::Done || transition.from != current.state) continue;
            current = LayerPlayback{transition.to, 0.0f, 0};
            break;
        }
    }
    // Cleared after the layer loop, so one trigger can switch several layers in the same step.
    for (const std::size_t index : usedTriggers) parameters[index].value = 0.0f;
}

void Animator::lateUpdate() { advance(engine().time().deltaTime()); }

}  // namespace engine
