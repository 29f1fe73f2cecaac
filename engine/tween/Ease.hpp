// Easing curves of the tweens: the default one every tween uses unless told otherwise, and
// linear. Used by TweenSystem; game code picks one with TweenHandle::setEase.
#pragma once

namespace engine {

enum class Ease { Linear, OutQuad };

// Out-quad starts at full speed and settles gently on the target, which reads well for the
// short moves, swings and pops of the game.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Maps linear progress in [0, 1] to eased progress in [0, 1].
float applyEase(Ease ease, float progress);

}  // namespace engine
