// Splits one line of text into runs in visual order, left to right: inline sprite tags
// ("<sprite=N>") become runs of their own, the rest is ordered by the Unicode bidirectional
// algorithm (FriBidi) and split where the direction or the script's font changes. The text
// renderer shapes each run (HarfBuzz through SDL_ttf) in its direction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct TextRun {
    // UTF-8, in logical order; a right-to-left run is shaped right to left.
    std::string text;
    bool rightToLeft = false;
    // Set the Arabic font (and script) for this run.
    bool arabic = false;
    // The sprite index for a sprite run, else -1.
    int sprite = -1;
};

// The paragraph direction comes from the line's first strong character; a line without one
// (numbers, signs and icons) runs left to right, or right to left in a right-to-left
// interface (rightToLeftDefault), so "320<sprite=0>" puts its coin on the number's left there.
// With richText off, sprite tags are plain text (names players typed).
std::vector<TextRun> visualRuns(std::string_view line, bool richText = true, bool rightToLeftDefault = false);

}  // namespace app
