#include "game/text/LocalizedText.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/UiText.hpp"
#include "game/text/Strings.hpp"

namespace game {

void LocalizedText::refresh() {
    if (!text) return;
    if (compose) text->setText(compose());
    else if (!key.empty()) text->setText(Strings::current().text(key));
}

void LocalizedText::attach(engine::UiText& text, std::string_view words) {
    const std::string* key = Strings::current().keyOf(words);
    if (!key) return;
    auto& localized = text.gameObject().addComponent<LocalizedText>();
    localized.text = &text;
    localized.key = *key;
}

void LocalizedText::attach(engine::UiText& text, std::function<std::string()> compose) {
    auto& localized = text.gameObject().addComponent<LocalizedText>();
    localized.text = &text;
    localized.compose = std::move(compose);
    localized.refresh();
}

}  // namespace game
