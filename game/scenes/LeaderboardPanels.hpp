// The panels of the leaderboards and the player's name, built by MenuScreen: the leaderboard
// with the profile strip in the "Leaderboard" section, the event leaderboard over the menu,
// the nickname panel over everything, and the template of the rows both boards copy.
#pragma once

namespace engine {
class GameObject;
class Scene;
class TemplateLibrary;
}  // namespace engine

namespace game {

class EventLeaderboardManager;
class LeaderboardManager;
class MenuMaanager;
class NicknamePanel;
class ProfilePanel;

namespace leaderboardpanels {

inline constexpr const char* rowTemplate = "LeaderboardRow";
// The reader's own standing under each board's list.
inline constexpr const char* ownRowName = "OwnRow";
inline constexpr const char* worldButton = "WorldButton";
inline constexpr const char* countryButton = "CountryButton";
inline constexpr const char* thisWeekButton = "ThisWeekButton";
inline constexpr const char* allTimeButton = "AllTimeButton";
inline constexpr const char* editNameButton = "EditNameButton";
inline constexpr const char* nicknameField = "NicknameField";
inline constexpr const char* saveNameButton = "SaveNameButton";
inline constexpr const char* closeNicknameButton = "CloseNicknameButton";

void registerRowTemplate(engine::TemplateLibrary& templates);
LeaderboardManager& buildLeaderboard(engine::Scene& scene, engine::GameObject& section, ProfilePanel*& profile);
// The panel object is eventLeaderboardPanel of the menu; its close control hides it.
EventLeaderboardManager& buildEventLeaderboard(engine::Scene& scene, engine::GameObject& overlayRoot, MenuMaanager& menu,
                                               const char* closeName);
NicknamePanel& buildNickname(engine::Scene& scene, engine::GameObject& overlayRoot, MenuMaanager& menu);

}  // namespace leaderboardpanels
}  // namespace game
