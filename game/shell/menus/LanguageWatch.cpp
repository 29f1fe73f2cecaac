// Hidden panels are walked too: a panel opened after the switch shows the new words at once.
#include "game/shell/menus/LanguageWatch.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/shell/menus/Language.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/text/Strings.hpp"

#include <nlohmann/json.hpp>

namespace game {

LanguageWatch& LanguageWatch::addTo(engine::Engine& engine) {
    // Applied before the watch exists, so the revisions awake() notes already include this change
    // and it is not laid out a second time.
    Language::apply(engine.ui());
    return engine.scene().createObject("LanguageWatch").addComponent<LanguageWatch>();
}

void LanguageWatch::awake() {
    seenStrings = Strings::current().revision();
    seenSettings = Language::revision();
    reportToken = engine().stateReport().add("language", [this] {
        return nlohmann::json{{"language", Strings::current().language()},
                              {"rightToLeft", engine().ui().isRightToLeft()},
                              {"easternDigits", engine().ui().easternArabicDigits()},
                              {"switches", switchCount}};
    });
}

// The report's callback holds this component's pointer, so it has to be removed before the
// component is gone.
void LanguageWatch::onDestroy() { engine().stateReport().remove(reportToken); }

void LanguageWatch::lateUpdate() {
    const unsigned strings = Strings::current().revision();
    const unsigned settings = Language::revision();
    if (strings == seenStrings && settings == seenSettings) return;
    // A change of digits alone only updates the UI's settings below; the walk over the scene and
    // the switch count are for a changed strings table.
    const bool newWords = strings != seenStrings;
    // Noted before the relayout, so a further change made by a component during it still differs
    // next frame and is laid out then.
    seenStrings = strings;
    seenSettings = settings;
    // Direction and digits are set ahead of relayout(), so components that read them in
    // languageChanged() get the new values.
    engine().ui().setRightToLeft(Language::isRightToLeft(Strings::current().language()));
    engine().ui().setEasternArabicDigits(Language::showsEasternDigits());
    if (newWords) relayout();
}

void LanguageWatch::relayout() {
    ++switchCount;
    // The table's words first, then the components that set texts of their own: a toggle's
    // "Off" wins over the "On" its caption was built with.
    for (const bool owners : {false, true})
        for (const auto& object : engine().scene().objects()) {
            if (object->isDestroyed()) continue;
            // LanguageAware does not derive from Component, so the second pass finds it by a
            // dynamic cast across to the object's other base.
            for (const auto& component : object->allComponents()) {
                if (!owners) {
                    if (auto* localized = dynamic_cast<LocalizedText*>(component.get())) localized->refresh();
                } else if (auto* aware = dynamic_cast<LanguageAware*>(component.get())) {
                    aware->languageChanged();
                }
            }
        }
}

}  // namespace game
