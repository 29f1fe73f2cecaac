// The game's tunes, composed for the Ramadan dress: the background loop of the run, the four
// tunes of the regular notes and the festive tune of the golden note, each a MusicScore in the
// notation that class describes. SoundDesign lists them under their clip names.
#pragma once

#include "game/shell/sound/MusicScore.hpp"

#include <vector>

namespace game {

class Compositions {
public:
    // Titles are the clip names: "backgroundMusicClip", "noteClip1" to "noteClip4", "goldenNoteClip".
    static std::vector<MusicScore> all();

    // Hijaz on D, maqsum: oud, then the ney answers, the qanun climbs to the upper tetrachord
    // and the oud brings it home; 40 s, looping.
    static MusicScore backgroundMusic();
    // Hijaz on D, baladi, a slow ney song over the oud.
    static MusicScore neyOfHijaz();
    // Nahawand on C, maqsum, the qanun leads with the ney in the second half.
    static MusicScore qanunOfNahawand();
    // Kurd on D, saidi, the oud leads with the ney in the second half.
    static MusicScore oudOfKurd();
    // Hijaz on A, malfuf, qanun and oud in octaves, quick.
    static MusicScore hijazOnA();
    // Hijaz on D, maqsum with rolls and riq throughout, the whole band: the golden note's tune.
    static MusicScore goldenNote();
};

}  // namespace game
