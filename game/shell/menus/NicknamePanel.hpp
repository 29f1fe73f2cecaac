// The nickname panel: the name the leaderboards show, typed in any script and saved on the
// server. It opens when the run asks for it (listenTo): on the first entry into the game, when
// it has no close control and only a successful save closes it, and later from the profile panel. Until a name
// is stored the field stays empty and shows its hint in the interface's language.
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"
#include "game/text/LocalizedText.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiTextInput;
}  // namespace engine

namespace game {

class RunEvents;
struct PlayerInfo;

class NicknamePanel : public engine::Component, public LanguageAware {
public:
    // The server takes names of up to 96 bytes; 24 characters of at most four UTF-8 bytes each
    // always fit, whatever the script.
    static constexpr std::size_t nameCharacterLimit = 24;

    engine::UiTextInput* inputField = nullptr;
    engine::GameObject* closeButton = nullptr;

    void languageChanged() override;
    void listenTo(RunEvents& events);
    void showNickname();
    void hide();
    void save();
    void nameSuccess(const PlayerInfo& playerInfo);
    // What a successful save does with the name the server took; a replay calls it where the
    // recorded run had the server's answer.
    void nameSaved(const std::string& name);
    void onFailure(const std::string& response);

    // Told of each name the server took, as it is taken: the run recorder keeps it, as the
    // answer is not the player's input and an offline replay never gets it. One at a time.
    using SavedListener = std::function<void(const std::string& name)>;
    static void setSavedListener(SavedListener listener);

    // Saves sent whose replies have not come yet.
    int savesInFlight() const { return pending; }

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void send(bool retryOnFailure);

    std::vector<Subscription> subscriptions;
    int pending = 0;
    std::uint64_t reportToken = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace game
