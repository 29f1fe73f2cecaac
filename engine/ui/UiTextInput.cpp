// Editing works on whole characters so a limit of 12 allows 12 Arabic letters, and backspace
// never leaves half a character behind: the caret and the selection count characters, and are
// turned into byte offsets only where the text is cut.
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

// The byte offset of a character index (the end of the text past its last character).
std::size_t byteOffset(std::string_view text, std::size_t characters) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < characters; ++count) utf8::decode(text, pos);
    return pos;
}

}  // namespace

void UiTextInput::setText(std::string_view value) {
    content = cut(value, limit);
    caretAt = anchor = utf8::length(content);
}

void UiTextInput::setCharacterLimit(std::size_t value) {
    limit = value;
    content = cut(content, limit);
    const std::size_t length = utf8::length(content);
    caretAt = std::min(caretAt, length);
    anchor = std::min(anchor, length);
}

void UiTextInput::placeCaret(std::size_t at, bool extend) {
    caretAt = std::min(at, utf8::length(content));
    if (!extend) anchor = caretAt;
}

void UiTextInput::moveCaret(int characters, bool extend) {
    if (!editable()) return;
    // A plain arrow on a selection collapses it to the side it points to.
    if (!extend && hasSelection()) return placeCaret(characters < 0 ? selectionStart() : selectionEnd(), false);
    const auto moved = static_cast<std::ptrdiff_t>(caretAt) + characters;
    placeCaret(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, moved)), extend);
}

void UiTextInput::caretToStart(bool extend) {
    if (editable()) placeCaret(0, extend);
}

void UiTextInput::caretToEnd(bool extend) {
    if (editable()) placeCaret(utf8::length(content), extend);
}

void UiTextInput::selectAll() {
    if (!editable()) return;
    anchor = 0;
    caretAt = utf8::length(content);
}

bool UiTextInput::eraseSelection() {
    if (!hasSelection()) return false;
    const std::size_t from = byteOffset(content, selectionStart());
    const std::size_t to = byteOffset(content, selectionEnd());
    content.erase(from, to - from);
    caretAt = anchor = selectionStart();
    return true;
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
    std::string inserted;
    std::size_t added = 0;
    for (std::size_t pos = 0; pos < typed.size();) {
        const char32_t cp = utf8::decode(typed, pos);
        if (!typeable(cp)) continue;
        utf8::append(inserted, cp);
        ++added;
    }
    if (added == 0) return;
    bool changed = eraseSelection();
    const std::size_t room = limit == 0 ? added : limit - std::min(limit, utf8::length(content));
    // cut() takes 0 as no limit: a full field takes nothing.
    if (room == 0) inserted.clear();
    else inserted = cut(inserted, room);
    if (!inserted.empty()) {
        content.insert(byteOffset(content, caretAt), inserted);
        caretAt = anchor = caretAt + utf8::length(inserted);
        changed = true;
    }
    if (changed && onChange) onChange(content);
}

void UiTextInput::backspace() {
    if (!editable()) return;
    if (!eraseSelection()) {
        if (caretAt == 0) return;
        const std::size_t from = byteOffset(content, caretAt - 1);
        content.erase(from, byteOffset(content, caretAt) - from);
        caretAt = anchor = caretAt - 1;
    }
    if (onChange) onChange(content);
}

void UiTextInput::deleteForward() {
    if (!editable()) return;
    if (!eraseSelection()) {
        if (caretAt >= utf8::length(content)) return;
        const std::size_t from = byteOffset(content, caretAt);
        content.erase(from, byteOffset(content, caretAt + 1) - from);
    }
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
