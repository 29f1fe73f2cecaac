// A single-line text field: its text (any script; an Arabic nickname stays in typed order), an
// optional character limit, a placeholder shown while empty, and focus. A click focuses it;
// typing, backspace and submit are fed through the UiSystem to the focused field by the window
// or by tests. The nickname panel uses one.
#pragma once

#include "engine/ui/RichText.hpp"
#include "engine/ui/UiElement.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class UiTextInput : public UiElement {
public:
    using Callback = std::function<void(const std::string&)>;

    UiTextInput() : UiElement(UiElementKind::TextInput) {}

    const std::string& text() const { return content; }
    // Sets the text without calling onChange (the panel filling in a stored value), cut to the limit.
    void setText(std::string_view value);
    // Characters (not bytes); 0 leaves the length free. Lowering it cuts the text.
    std::size_t characterLimit() const { return limit; }
    void setCharacterLimit(std::size_t value);
    TextDirection direction() const { return RichText::direction(content); }

    std::string placeholder;
    bool interactable = true;
    // Called after typing or backspace changed the text, and on submit, with the text.
    Callback onChange;
    Callback onSubmit;

    // Only one field has focus; a field that stops being live loses it.
    bool focused() const;
    void focus();
    void unfocus();
    // Own flag and every live group above.
    bool interactableInHierarchy() const;

    // Typing into this field (the UiSystem sends it to the focused one). Line breaks and other
    // control characters are dropped, malformed UTF-8 is dropped, and characters past the limit
    // are refused. Nothing happens unless the field is live and interactable.
    void typeText(std::string_view typed);
    void backspace();
    // Ends editing: loses focus and calls onSubmit.
    void submit();

private:
    bool editable() const;

    std::string content;
    std::size_t limit = 0;
};

}  // namespace engine
