// A single-line text field: its text (any script; an Arabic nickname stays in typed order), an
// optional character limit, a placeholder shown while empty, focus, a caret and a selection.
// A click focuses it; typing, backspace and submit are fed through the UiSystem to the focused
// field by the window or by tests, and the window's editing keys (arrows, Home, End, Delete,
// Ctrl+A, with Shift to select) call the caret operations. The nickname panel uses one.
#pragma once

#include "engine/ui/RichText.hpp"
#include "engine/ui/UiElement.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class UiTextInput : public UiElement {
public:
    using Callback = std::function<void(const std::string&)>;

    UiTextInput() : UiElement(UiElementKind::TextInput) {}

    const std::string& text() const { return content; }
    // Sets the text without calling onChange (the panel filling in a stored value), cut to the
    // limit; the caret goes to its end.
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
    // Typed text replaces the selection and goes in at the caret.
    void typeText(std::string_view typed);
    // Removes the selection, else the character before (backspace) or after (deleteForward) the caret.
    void backspace();
    void deleteForward();

    // In characters of the text's logical order, 0 before the first one. The selection runs
    // from the anchor to the caret; it is empty when they meet.
    std::size_t caret() const { return caretAt; }
    std::size_t selectionStart() const { return std::min(anchor, caretAt); }
    std::size_t selectionEnd() const { return std::max(anchor, caretAt); }
    bool hasSelection() const { return anchor != caretAt; }
    // Moves the caret by characters in logical order; with extend the selection follows it.
    void moveCaret(int characters, bool extend);
    void caretToStart(bool extend);
    void caretToEnd(bool extend);
    void selectAll();
    // Ends editing: loses focus and calls onSubmit.
    void submit();

private:
    bool editable() const;
    void placeCaret(std::size_t at, bool extend);
    // Takes out the selected characters; false when nothing was selected.
    bool eraseSelection();

    std::string content;
    std::size_t limit = 0;
    std::size_t caretAt = 0;
    std::size_t anchor = 0;
};

}  // namespace engine
