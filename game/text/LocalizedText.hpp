// Keeps a UI text in the language shown: the key of its words in the strings table, or a
// function that composes them (a label with a number from the profile). The menu kit attaches
// one to every label built from the table; LanguageWatch has them read their words again when
// the language changes. Components whose texts are set at run time take part through
// LanguageAware instead.
#pragma once

#include "engine/core/Component.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class UiText;
}

namespace game {

class LocalizedText : public engine::Component {
public:
    engine::UiText* text = nullptr;
    std::string key;
    std::function<std::string()> compose;

    void refresh();

    // Attaches one when `words` is the table's own text of a key (what Strings::text hands out),
    // and does nothing for any other text (numbers, sprite tags, names).
    static void attach(engine::UiText& text, std::string_view words);
    static void attach(engine::UiText& text, std::function<std::string()> compose);
};

// A component whose texts are set at run time (rows, counters, toggles) lays them out again.
class LanguageAware {
public:
    virtual void languageChanged() = 0;

protected:
    ~LanguageAware() = default;
};

}  // namespace game
