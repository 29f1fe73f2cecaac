// Runs are parsed when the text changes, not when it is drawn: the score text changes every
// frame, but is drawn at least as often.
#include "engine/ui/UiText.hpp"

namespace engine {

UiText::UiText(std::string_view text, float fontSize, TextAlign align)
    : UiGraphic(UiElementKind::Text), fontSize(fontSize), align(align) {
    setText(text);
}

void UiText::setText(std::string_view value) {
    if (value == content) return;
    content.assign(value);
    convertedCurrent = false;
    reparse();
}

const std::string& UiText::shownText(bool easternArabicDigits) const {
    if (!easternArabicDigits || !rich) return content;
    if (!convertedCurrent) {
        RichText::easternArabicDigits(content, converted);
        convertedCurrent = true;
    }
    return converted;
}

void UiText::setRichText(bool value) {
    if (rich == value) return;
    rich = value;
    convertedCurrent = false;
    reparse();
}

void UiText::reparse() {
    if (rich) RichText::parseInto(content, parsed);
    else parsed = RichText::plain(content);
}

}  // namespace engine
