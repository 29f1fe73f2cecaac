// Hijaz here is D Eb F# G A Bb C (on A: A Bb C# D E F G), Nahawand on C is C D Eb F G Ab B,
// Kurd on D is D Eb F G A Bb C. Darbuka rhythms, one character per eighth or sixteenth:
// maqsum D T . T D . T ., baladi D D . T D . T ., saidi D T . D D . T ., malfuf D . . T . . T .
#include "game/shell/sound/Compositions.hpp"

namespace game {

namespace {

// Four bars of eight strokes. At half a beat per stroke one round fills 16 beats, so four repeats
// cover the 64 beats of the background and two cover a tune of 32.
constexpr const char* maqsumPhrase = "D T . T D . T . | D T k T D k T . | D T . T D . T k | D T k T D T R R |";

}  // namespace

std::vector<MusicScore> Compositions::all() {
    std::vector<MusicScore> scores;
    scores.push_back(backgroundMusic());
    scores.push_back(neyOfHijaz());
    scores.push_back(qanunOfNahawand());
    scores.push_back(oudOfKurd());
    scores.push_back(hijazOnA());
    scores.push_back(goldenNote());
    return scores;
}

MusicScore Compositions::backgroundMusic() {
    // 16 bars of 4 beats at 96 beats a minute are 64 beats of 0.625 s, which gives the 40 s loop.
    // Changing the bar count means extending the bass and both rhythms too, since each is written
    // to end at beat 64.
    MusicScore score("backgroundMusicClip", 96.0f, 4, 16);
    score.melody(Instrument::Oud, 0.0,
                 "A3:0.5 D4 Eb4 F#4 >G4:1 F#4:0.5 Eb4 | F#4:1.5 Eb4:0.5 >D4:2 | "
                 "D4:0.5 Eb4 F#4 G4 >A4:1 Bb4:0.5 A4 | G4:0.5 F#4 Eb4 F#4 >D4:2 |");
    score.melody(Instrument::Ney, 16.0,
                 "A4:2 Bb4:1 A4:1 | G4:1.5 A4:0.5 F#4:2 | G4:1 A4 Bb4 C5 | A4:4 |");
    // A pickup under the ney's long last note: four quarter-beats and four half-beats make 3
    // beats, so starting at 29 it ends on the bar line at 32, where the qanun enters.
    score.melody(Instrument::Oud, 29.0, "D4:0.25 Eb4 F#4 G4 A4:0.5 G4 F#4 Eb4 |", 0.6f);
    score.melody(Instrument::Qanun, 32.0,
                 ">D5:0.5 C5 Bb4 A4 Bb4 C5 >D5:1 | C5:0.5 Bb4 A4 G4 >A4:2 | "
                 "G4:0.5 A4 Bb4 A4 G4 F#4 Eb4 F#4 | >G4:2 A4:2 |");
    // Two bars of long notes behind the second half of the qanun's phrase, both ending at beat 48.
    score.melody(Instrument::Ney, 40.0, "G4:4 | D5:2 A4:2 |", 0.7f);
    const char* homecoming = ">D4:0.5 Eb4 F#4 G4 >A4:1 G4:0.5 F#4 | Eb4:1 F#4:0.5 Eb4 >D4:2 | "
                             "C4:0.5 D4 Eb4 D4 C4 Bb3 >A3:1 | Bb3:0.5 C4 Eb4 C4 >D4:2 |";
    // Oud and qanun share one text so that they cannot drift apart; the 12 semitones lift the
    // qanun an octave, D4 becoming D5, at half the level.
    score.melody(Instrument::Oud, 48.0, homecoming);
    score.melody(Instrument::Qanun, 48.0, homecoming, 0.5f, 12);
    // The bass is a second oud part from beat 0, as one melody call can only move forward through
    // a single line. The length 2 is written once and carries through all 16 bars.
    score.melody(Instrument::Oud, 0.0,
                 "D3:2 A2 | D3 A2 | D3 G2 | A2 D3 | D3 A2 | D3 A2 | D3 G2 | A2 D3 | "
                 "G2 D3 | C3 G2 | G2 C3 | G2 A2 | D3 A2 | C3 D3 | C3 A2 | Bb2 D3 |", 0.55f);
    score.rhythm(0.0, 0.5, maqsumPhrase, 4, 0.9f);
    // Sixteen strokes of a quarter beat fill one bar; twelve rounds from beat 16 reach beat 64, so
    // the riq stays out of the first four bars.
    score.rhythm(16.0, 0.25, "S.jjJ.j.S.jjJ.jj|", 12, 0.55f);
    score.setReverb({0.8f, 0.45f, 0.22f});
    return score;
}

MusicScore Compositions::neyOfHijaz() {
    MusicScore score("noteClip1", 84.0f, 4, 6);
    score.melody(Instrument::Ney, 0.0,
                 ">A4:1.5 Bb4:0.5 A4:1 G4:1 | F#4:2 G4:1 Eb4:1 | >D4:3 -:1 | "
                 "D4:0.5 Eb4:0.5 F#4:1 G4:1 A4:1 | >Bb4:1.5 A4:0.5 G4:1 F#4:1 | >D4:3 -:1 |");
    // This run and the next fill the ney's one-beat rests, at beats 11 and 23: four quarter-beat
    // notes each, ending exactly on the bar line.
    score.melody(Instrument::Qanun, 11.0, "F#4:0.25 G4 A4 Bb4 |", 0.7f);
    score.melody(Instrument::Qanun, 23.0, "A4:0.25 G4 F#4 Eb4 |", 0.7f);
    // After a whole-bar D3:4 the length 2 has to be written again, or the following notes would
    // last four beats each.
    score.melody(Instrument::Oud, 0.0, "D3:2 A2 | C3 D3 | D3:4 | D3:2 G2 | G2 A2 | D3:4 |", 0.6f);
    score.rhythm(0.0, 0.5, "D D . T D . T . | D D . T D . T k |", 2, 0.6f);
    // The first pattern covers beats 0 to 16 in two rounds of two bars; this one takes the last
    // two bars and closes with rolls.
    score.rhythm(16.0, 0.5, "D D . T D . T . | D D k T D . R R |", 1, 0.6f);
    score.setReverb({0.84f, 0.4f, 0.28f});
    return score;
}

MusicScore Compositions::qanunOfNahawand() {
    MusicScore score("noteClip2", 112.0f, 4, 8);
    score.melody(Instrument::Qanun, 0.0,
                 ">G4:0.5 Ab4 G4 F4 Eb4:1 D4 | Eb4:0.5 F4 G4 Ab4 >G4:2 | "
                 ">C5:0.5 B4 Ab4 G4 F4 Eb4 D4 Eb4 | D4:2 >C4:2 | "
                 "C4:0.5 D4 Eb4 F4 >G4:1 Ab4:0.5 B4 | >C5:2 B4:0.5 Ab4 G4:1 | "
                 "F4:0.5 Eb4 D4 Eb4 F4:1 D4 | >C4:4 |");
    score.melody(Instrument::Ney, 16.0, "Eb5:4 | C5:2 D5:2 | Ab4:2 B4:2 | C5:4 |", 0.65f);
    score.melody(Instrument::Oud, 0.0,
                 "C3:2 G2 | C3 G2 | Ab2 Eb3 | G2 G2 | C3 G2 | Ab2 Eb3 | F2 G2 | C3:4 |", 0.6f);
    score.rhythm(0.0, 0.5, maqsumPhrase, 2, 0.8f);
    // The riq joins together with the ney at beat 16, four rounds of one bar carrying it to the
    // end at 32.
    score.rhythm(16.0, 0.5, "S . j . S j J . |", 4, 0.5f);
    score.setReverb({0.8f, 0.45f, 0.24f});
    return score;
}

MusicScore Compositions::oudOfKurd() {
    MusicScore score("noteClip3", 116.0f, 4, 8);
    score.melody(Instrument::Oud, 0.0,
                 ">D4:0.5 F4 Eb4 D4 C4:1 D4 | Eb4:0.5 F4 G4 F4 Eb4:1 D4 | "
                 "F4:0.5 G4 A4 Bb4 >A4:1 G4 | F4:0.5 Eb4 D4:1 >D4:2 | "
                 ">A4:0.5 Bb4 C5 Bb4 A4:1 G4 | F4:0.5 G4 A4:1 G4:0.5 F4 Eb4:1 | "
                 "D4:0.5 Eb4 F4 Eb4 D4:1 C4 | >D4:4 |");
    score.melody(Instrument::Ney, 16.0, "A4:4 | F4:2 G4:2 | F4:2 Eb4:2 | D4:4 |", 0.6f);
    score.melody(Instrument::Oud, 0.0, "D3:2 A2 | C3 G2 | Bb2 F2 | A2 D3 | D3 A2 | C3 G2 | Bb2 C3 | D3:4 |", 0.55f);
    score.rhythm(0.0, 0.5, "D T . D D . T . | D T k D D k T . | D T . D D . T k | D T k D D T R R |", 2, 0.8f);
    // Eight one-bar rounds of riq run beside two four-bar rounds of darbuka; both end at beat 32,
    // though their repeat counts differ.
    score.rhythm(0.0, 0.5, "j . J . j . J . |", 8, 0.4f);
    score.setReverb({0.78f, 0.45f, 0.2f});
    return score;
}

MusicScore Compositions::hijazOnA() {
    MusicScore score("noteClip4", 132.0f, 4, 8);
    const char* tune = ">A4:0.5 Bb4 C#5 D5 >E5:1 D5:0.5 C#5 | D5:0.5 C#5 Bb4 C#5 >A4:2 | "
                       "G4:0.5 A4 Bb4 A4 G4 F4 >E4:1 | F4:0.5 G4 A4 Bb4 >A4:2 | "
                       ">E5:0.5 F5 E5 D5 C#5:1 D5:0.5 E5 | >F5:1 E5:0.5 D5 C#5:1 Bb4 | "
                       "A4:0.5 Bb4 C#5 Bb4 A4 G4 F4 E4 | >A4:4 |";
    score.melody(Instrument::Qanun, 0.0, tune);
    // The same tune 12 semitones down, A4 becoming A3, so a change to the text keeps both
    // instruments in octaves.
    score.melody(Instrument::Oud, 0.0, tune, 0.6f, -12);
    score.melody(Instrument::Oud, 0.0,
                 "A2:2 E3 | A2 E3 | G2 E3 | F2 A2 | A2 E3 | D3 A2 | G2 E3 | A2:4 |", 0.5f);
    // In quarter-beat steps the malfuf figure of eight lasts two beats, so it comes twice a bar;
    // the second bar varies its end with soft strokes and rolls.
    score.rhythm(0.0, 0.25, "D..T..T.D..T..T.|D..T..T.D..k.kRR|", 4, 0.8f);
    score.rhythm(0.0, 0.5, "S j J j S j J j |", 8, 0.45f);
    score.setReverb({0.78f, 0.5f, 0.2f});
    return score;
}

MusicScore Compositions::goldenNote() {
    // Nine bars, not eight: the ninth, from beat 32, is the closing chord, and every part needs
    // its own ending there. The chord's three pitches share one start and one length, and the
    // oud's copy lowers all three by an octave.
    MusicScore score("goldenNoteClip", 132.0f, 4, 9);
    const char* tune = ">D5:0.5 D5 C5 Bb4 >A4:1 D5 | C5:0.5 Bb4 A4 G4 >A4:2 | "
                       "F#4:0.5 G4 A4 Bb4 C5 Bb4 A4 G4 | >F#4:1 Eb4:0.5 F#4 >D4:2 | "
                       "D4:0.25 Eb4 F#4 G4 A4 Bb4 C5 D5 >D5:2 | >Eb5:0.5 D5 C5 D5 Bb4:1 A4 | "
                       "G4:0.5 A4 Bb4 C5 D5 C5 Bb4 A4 | G4:0.5 F#4 Eb4 F#4 G4:1 A4 | >D4+A4+D5:4 |";
    score.melody(Instrument::Qanun, 0.0, tune);
    score.melody(Instrument::Oud, 0.0, tune, 0.55f, -12);
    score.melody(Instrument::Ney, 16.0, "A4:2 D5 | Bb4 A4 | G4 Bb4 | A4:4 | D5:4 |", 0.75f);
    score.melody(Instrument::Oud, 0.0,
                 "D3:1 D3 A2 D3 | C3 C3 G2 A2 | D3 D3 G2 G2 | A2 A2 D3 D3 | "
                 "D3 D3 A2 D3 | C3 C3 G2 D3 | G2 G2 C3 C3 | G2 G2 A2 A2 | D3:4 |", 0.5f);
    score.rhythm(0.0, 0.5, maqsumPhrase, 2, 0.9f);
    // The repeated phrase stops at beat 32, so the last bar gets its own pattern.
    score.rhythm(32.0, 0.5, "D . . . R R T . |", 1, 0.9f);
    score.rhythm(0.0, 0.25, "S.jjJ.jjS.jjJjJj|", 8, 0.55f);
    // One slap, then rests: each dot takes a quarter beat, and without them the bar line would be
    // reported as off the bar.
    score.rhythm(32.0, 0.25, "S...............|", 1, 0.7f);
    score.setReverb({0.82f, 0.4f, 0.25f});
    return score;
}

}  // namespace game
