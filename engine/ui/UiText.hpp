// A text in its object's rectangle: colour, size, alignment and the text split into runs of
// plain text and inline sprites ("<sprite=0>" draws the coin icon after a balance). Runs keep
// the logical order and say whether they are right to left (Arabic names); the window shapes
// and reorders them. Scores, balances, labels and player names are texts.
#pragma once

#include "engine/ui/RichText.hpp"
#include "engine/ui/UiGraphic.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UiText : public UiGraphic {
public:
    UiText() : UiGraphic(UiElementKind::Text) {}
    explicit UiText(std::string_view text, float fontSize = 36.0f, TextAlign align = TextAlign::Center);

    const std::string& text() const { return content; }
    void setText(std::string_view value);
    // What the window draws: the text, or with Eastern Arabic digits when the interface asks
    // for them and the text is not a player's own words (rich text off). Kept between calls,
    // so a score drawn every frame converts only when it changes.
    const std::string& shownText(bool easternArabicDigits) const;
    const std::vector<TextRun>& runs() const { return parsed; }
    // The paragraph's base direction for the renderer's bidirectional layout.
    TextDirection direction() const { return RichText::paragraphDirection(parsed); }

    // Off for texts that show what players typed (nicknames), so a name never draws sprites.
    bool richText() const { return rich; }
    void setRichText(bool value);

    // In canvas units, like sizes.
    float fontSize = 36.0f;
    TextAlign align = TextAlign::Center;
    // A line wider than the rectangle is cut at its logical end and closed with "…" (player
    // names in leaderboard rows), rather than drawn past the rectangle.
    bool ellipsis = false;

private:
    void reparse();

    std::string content;
    std::vector<TextRun> parsed;
    bool rich = true;
    mutable std::string converted;
    mutable bool convertedCurrent = false;
};

}  // namespace engine
