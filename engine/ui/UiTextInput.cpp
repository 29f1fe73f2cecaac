// Editing works on whole characters so a limit of 12 allows 12 Arabic letters, and backspace
// never leaves half a character behind.
#include "engine/ui/UiTextInput.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/Utf8.hpp"

namespace engine {

namespace {

// Edits one field's text and leaves focus to the UiSystem, which holds the single focused pointer.
// Typed text passes this filter and the character limit one code point at a time, while text set
// by code goes through cut, which applies the limit only. typeText and backspace change nothing
// unless the field is editable, and they report a change through onChange.
bool typeable(char32_t cp) {
    if (cp == utf8::replacement) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    return cp != 0x2028 && cp != 0x2029;
}

std::string cut(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t count = 0;
    // A limit of 0 copies everything; a malformed byte counts as one character and is copied
    // unchanged.
    for (std::size_t pos = 0; pos < text.size() && (limit == 0 || count < limit); ++count) {
        const std::size_t start = pos;
        utf8::decode(text, pos);
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace

void UiTextInput::setText(std::string_view value) { content = cut(value, limit); }

void UiTextInput::setCharacterLimit(std::size_t value) {
    limit = value;
    content = cut(content, limit);
}

bool UiTextInput::focused() const { return ui().focusedInput() == this; }

void UiTextInput::focus() {
    if (editable()) ui().setFocus(this);
}

void UiTextInput::unfocus() {
    if (focused()) ui().setFocus(nullptr);
}

bool UiTextInput::interactableInHierarchy() const { return interactable && UiSystem::groupsAllowInteraction(gameObject()); }

bool UiTextInput::editable() const { return isActiveAndEnabled() && interactableInHierarchy(); }

void UiTextInput::typeText(std::string_view typed) {
    if (!editable()) return;
    std::size_t count = utf8::length(content);
    bool changed = false;
    for (std::size_t pos = 0; pos < typed.size();) {
        const char32_t cp = utf8::decode(typed, pos);
        if (!typeable(cp)) continue;
        // Tested after the filter, so dropped characters use no room: at 11 of 12, a line break
        // followed by "ab" adds only the a.
        if (limit != 0 && count >= limit) break;
        utf8::append(content, cp);
        ++count;
        changed = true;
    }
    if (changed && onChange) onChange(content);
}

void UiTextInput::backspace() {
    if (!editable() || !utf8::popBack(content)) return;
    if (onChange) onChange(content);
}

void UiTextInput::submit() {
    if (!isActiveAndEnabled()) return;
    // Focus goes before the callback runs, so an onSubmit that focuses this field again keeps it
    // focused.
    unfocus();
    if (onSubmit) onSubmit(content);
}

}  // namespace engine
