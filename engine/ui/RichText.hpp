// Splits a UI text into what the renderer draws: runs of plain text and inline sprites
// ("<sprite=0>" draws sprite 0 of the text's sprite sheet), with the writing direction of each
// run. Text stays in logical (typed) order; the window shapes and reorders it for display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The direction of the first strong character: Neutral when there is none (digits, spaces,
// punctuation only), so the run takes the direction of the text around it.
enum class TextDirection { Neutral, LeftToRight, RightToLeft };

enum class TextRunKind { Text, Sprite };

struct TextRun {
    TextRunKind kind = TextRunKind::Text;
    std::string text;
    int sprite = -1;
    TextDirection direction = TextDirection::Neutral;

    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Recognises "<sprite=N>" with N a decimal number of up to six digits; anything else that
    // looks like a tag is kept as text, character for character. Adjacent text joins one run.
    static std::vector<TextRun> parse(std::string_view text);
    // The same into a list that keeps its storage and its runs' texts, so a text that changes
    // every frame (the score) allocates nothing once texts that long have been seen.
    static void parseInto(std::string_view text, std::vector<TextRun>& runs);
    // Every character is text: for names and other strings that come from players.
    static std::vector<TextRun> plain(std::string_view text);
    static TextDirection direction(std::string_view text);
    // The text with its digits 0-9 written as Eastern Arabic ones (U+0660..U+0669), into out
    // (its storage kept); the numbers of sprite tags stay as they are, so the icons still draw.
    // Only ever for display: stored and sent values keep their Western digits.
    static void easternArabicDigits(std::string_view text, std::string& out);
    // The paragraph's direction: the first run that has one decides; left to right otherwise.
    static TextDirection paragraphDirection(const std::vector<TextRun>& runs);
};

}  // namespace engine
