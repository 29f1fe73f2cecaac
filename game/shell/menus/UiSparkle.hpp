// A burst of small sparks flying out of a UI object and fading: the score's burst when its
// colour changes and the gift's particles when it is claimed. The sparks are made once, when
// the burst is first activated, so playing one allocates nothing; they run on unscaled time,
// so a burst in the pause menu plays too.
#pragma once

#include "engine/core/Component.hpp"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class UiImage;
class UiRect;
}  // namespace engine

namespace game {

class UiSparkle : public engine::Component {
public:
    int count = 12;
    // Canvas units per second, and seconds a burst lasts.
    float speed = 420.0f;
    float duration = 0.8f;
    float sparkSize = 22.0f;
    glm::vec4 color{1.0f, 0.85f, 0.3f, 1.0f};

    void play();
    void stop();
    bool isPlaying() const { return playing; }
    // Bursts played since the scene was built.
    int timesPlayed() const { return plays; }

protected:
    void awake() override;
    void update() override;

private:
    struct Spark {
        engine::UiRect* rect;
        engine::UiImage* image;
    };

    void place(float seconds);

    std::vector<Spark> sparks;
    float elapsed = 0.0f;
    bool playing = false;
    int plays = 0;
};

}  // namespace game
