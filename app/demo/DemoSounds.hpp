// The demo scene's sounds, made in code: a short bell for a lane change and a soft looping
// drone under the ride. Handed to AudioSources, which the window's mixer plays.
#pragma once

#include "engine/sound/AudioClip.hpp"

namespace app {

engine::AudioClipRef demoChime();
engine::AudioClipRef demoDrone();

}  // namespace app
