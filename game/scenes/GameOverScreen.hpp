// Builds the game-over screen's object tree for the "Game" scene: a canvas over everything with
// a group opacity, the revive offer (countdown ring, hearts, the lantern and video revive
// buttons), the lantern shortage panel and the summary, with the GameOverCanvasManager on its
// root and its buttons wired to it. The buttons' object names are what input scripts press.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class GameOverCanvasManager;

class GameOverScreen {
public:
    static constexpr const char* rootName = "GameOverCanvas";
    static constexpr const char* reviveForFanousButton = "ReviveForFanousButton";
    static constexpr const char* reviveForAdButton = "ReviveForAdButton";
    static constexpr const char* closeShortageButton = "CloseShortageButton";
    static constexpr const char* declineButton = "DeclineButton";
    static constexpr const char* restartButton = "RestartButton";
    // Seconds the revive offer lasts.
    static constexpr int offerSeconds = 6;
    // Above the menus and the in-run display.
    static constexpr int sortOrder = 20;

    // The screen starts hidden: inactive and fully transparent.
    static GameOverCanvasManager& build(engine::Scene& scene);
};

}  // namespace game
