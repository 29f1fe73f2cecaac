// Sparks fan out evenly, alternating between two distances so the burst reads as a ring of
// twinkles rather than a circle.
#include "game/shell/menus/UiSparkle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiRect.hpp"

#include <cmath>
#include <numbers>

namespace game {

void UiSparkle::awake() {
    // The burst's size is fixed here: a count changed after waking adds or removes no sparks.
    sparks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& spark = scene().createObject("Spark", &gameObject(), false);
        auto& rect = spark.addComponent<engine::UiRect>();
        rect.place({0.5f, 0.5f}, {sparkSize, sparkSize});
        auto& image = spark.addComponent<engine::UiImage>("star_spark", color);
        image.raycastTarget = false;
        sparks.push_back(Spark{&rect, &image});
    }
}

void UiSparkle::play() {
    // Calling this during a burst restarts it: the clock returns to zero, and placing at once puts
    // the sparks back in the centre at full alpha instead of where the last burst left them.
    playing = true;
    ++plays;
    elapsed = 0.0f;
    for (const Spark& spark : sparks) spark.rect->gameObject().setActive(true);
    place(0.0f);
}

void UiSparkle::stop() {
    playing = false;
    for (const Spark& spark : sparks) spark.rect->gameObject().setActive(false);
}

void UiSparkle::update() {
    if (!playing) return;
    elapsed += engine().time().unscaledDeltaTime();
    if (elapsed >= duration) {
        stop();
        return;
    }
    place(elapsed);
}

// Position and alpha follow from the elapsed time alone, so uneven frames add up no error. With
// the defaults at 0.4 s, the twelve sparks stand 30 degrees apart, even ones 168 units out, odd
// ones 117.6, all at half alpha.
void UiSparkle::place(float seconds) {
    const float progress = duration > 0.0f ? seconds / duration : 1.0f;
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sparks.size());
        const float reach = speed * seconds * (i % 2 == 0 ? 1.0f : 0.7f);
        sparks[i].rect->anchoredPosition = {std::cos(angle) * reach, std::sin(angle) * reach};
        sparks[i].image->setAlpha(color.a * (1.0f - progress));
    }
}

}  // namespace game
