// The store is asked twice a second, not every frame, and costs a clock read when it is.
#include "game/shell/menus/SaveNotice.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/store/PreferenceStore.hpp"

#include <nlohmann/json.hpp>

namespace game {

void SaveNotice::start() {
    reportToken = engine().stateReport().add("saveNotice", [this] {
        return nlohmann::json{{"failing", failing}, {"shown", notice != nullptr && notice->activeSelf()}};
    });
}

void SaveNotice::onDestroy() { engine().stateReport().remove(reportToken); }

void SaveNotice::update() {
    sinceCheck += engine().time().unscaledDeltaTime();
    if (sinceCheck < checkEvery || store == nullptr) return;
    sinceCheck = 0.0f;
    failing = store->failingFor() >= showAfter;
    if (notice != nullptr && notice->activeSelf() != failing) notice->setActive(failing);
}

}  // namespace game
