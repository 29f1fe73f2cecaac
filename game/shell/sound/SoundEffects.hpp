// The short cues of the game, each a recipe on the Synthesizer with a fixed length: the menu
// click, the rider's moves, the pick-ups, the four hits, the showcase spin, the reward fanfare
// and the wheel's ticking and win. SoundDesign lists them under their clip names.
#pragma once

#include "game/shell/sound/Synthesizer.hpp"

#include <vector>

namespace game {

class SoundEffects {
public:
    using Render = void (*)(Synthesizer&, std::vector<float>&);

    struct Recipe {
        const char* name;
        float seconds;
        bool loops;   // rendered with its ring folded over the seam
        float peak;   // loudness relative to the other cues
        Render render;
    };

    static const std::vector<Recipe>& catalogue();

    // Each writes into a buffer of at least the recipe's length, starting at its first sample.
    static void click(Synthesizer& synth, std::vector<float>& out);
    static void slide(Synthesizer& synth, std::vector<float>& out);
    static void crouch(Synthesizer& synth, std::vector<float>& out);
    static void takeOff(Synthesizer& synth, std::vector<float>& out);
    static void landing(Synthesizer& synth, std::vector<float>& out);
    static void coin(Synthesizer& synth, std::vector<float>& out);
    static void lamp(Synthesizer& synth, std::vector<float>& out);
    static void doubleCoins(Synthesizer& synth, std::vector<float>& out);
    static void obstacle(Synthesizer& synth, std::vector<float>& out);
    static void chicken(Synthesizer& synth, std::vector<float>& out);
    static void wall(Synthesizer& synth, std::vector<float>& out);
    static void carriage(Synthesizer& synth, std::vector<float>& out);
    static void rotate(Synthesizer& synth, std::vector<float>& out);
    static void claimReward(Synthesizer& synth, std::vector<float>& out);
    static void wheelSpin(Synthesizer& synth, std::vector<float>& out);
    static void wheelWin(Synthesizer& synth, std::vector<float>& out);
};

}  // namespace game
