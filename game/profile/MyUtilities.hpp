// The player's profile on the device: currencies, counters, nickname, settings, the equipped
// board and character, the day of the daily tasks, the gift, the wheel time and the golden
// note, as static operations over the preference store. Every other part of the game reads
// and writes these values through these operations only and never spells the keys itself.
// The bearer token lives in the credential store, never in the plain one.
#pragma once

#include "game/events/EventChannel.hpp"
#include "game/profile/PlayerData.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
class CredentialStore;
}  // namespace engine

namespace game {

struct ProgressChanged {
    const PlayerData& record;
};

class MyUtilities {
public:
    static constexpr std::string_view TODAY = "Today";
    static constexpr std::string_view SPECIALCURRENCY = "Fanous";
    static constexpr std::string_view EVENTCOLLECTABLE = "ramadan";
    static constexpr std::string_view GIFT = "Gift";
    static constexpr std::string_view WHEELTIME = "WheelTime";
    static constexpr std::string_view GOLDENNOTETIME = "GoldenNoteTime";
    static constexpr std::string_view PLAYAGAIN = "PlayAgain";

    // The stores of this launch. Without a call the default profile's stores open on first
    // use (LANTERN_PROFILE_DIR, else under the XDG data directory). Binding moves a bearer
    // token that an earlier installation left in the plain store into the credential store.
    static void useStores(engine::PreferenceStore& preferences, engine::CredentialStore& credentials);
    static engine::PreferenceStore& preferences();
    static engine::CredentialStore& credentials();
    // Puts the profile on the disk now rather than within the store's sync interval: after a
    // purchase, at game over, when the game goes to the background and on quit. Opens no
    // store when none is open yet.
    static void flush();

    // The clock the day text is read from; tests set their own date.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static void setClock(Clock clock);
    // The local date of now as "MM / dd / yyyy".
    static std::string dayText();
    // Now, by that clock.
    static std::chrono::system_clock::time_point now();

    static std::int32_t getCoins();
    static void setCoins(std::int32_t coins);
    static void earnCoins(std::int32_t bonus);
    static void spendCoins(std::int32_t spent);
    static std::int32_t getFanous();
    static void setFanous(std::int32_t specialCurrency);
    static void earnFanous(std::int32_t bonus);
    static void spendFanous(std::int32_t spent);
    static std::int32_t getEventCollectable();
    static void setEventCollectable(std::int32_t eventCurrency);
    static void earnEventCollectable(std::int32_t bonus);
    static std::int32_t getBestScore();
    static void setBestScore(std::int32_t score);
    static std::int32_t getPlayedGames();
    static void incrementGamesPlayed();

    static std::string getName();
    // Whether a nickname is stored (getName gives a default otherwise).
    static bool hasName();
    static void setName(std::string_view name);
    static bool isFirstEntry();
    static void setFirstEntry();
    // "Play again" on the summary asks for the run to start as the next scene loads. The ask
    // lies in the profile, which the run's record keeps, so a replay of that run starts alike;
    // takePlayAgain answers whether it is there and takes it away.
    static void askPlayAgain();
    static bool takePlayAgain();

    static bool hasMusic();
    static void toggleMusic();
    static bool hasSound();
    static void toggleSound();
    static bool hasVibration();
    static void toggleVibration();
    // The language the player picked in the settings ("en", "ar"); empty until they pick one,
    // and the game then follows the system's locale. Nothing else stored depends on it.
    static std::string getLanguage();
    static void setLanguage(std::string_view language);
    // Eastern Arabic digits in the Arabic interface: off (nothing stored) until turned on.
    static bool hasEasternDigits();
    static void toggleEasternDigits();

    static void setCurrentBoard(Board board);
    static Board getCurrentBoard();
    static void setCurrentCharacter(Character character);
    static Character getCurrentCharacter();

    static std::string getToday();
    static bool isToday();
    static void setToday();
    static void claimGift();
    static void resetGift();
    static bool claimedGift();
    static float getWheelTime();
    static void addWheelTime(float addedTime);
    static void resetWheel();
    static void setGoldeNoteTime(float time);
    static float getGoldenNoteTime();

    static bool hasPlayerToken();
    static std::optional<std::string> getPlayerToken();
    static void setPlayerToken(std::string_view token);
    // The platform user id the account was retrieved for or associated with; empty when none.
    static std::string getPlatformId();
    static bool hasPlatformId();
    static void setPlatformId(std::string_view platformId);

    // Told after every earn or spend of coins or lanterns, with the whole progress record
    // (both currencies, every owned board and character) as it is then: ProgressSync sends it.
    static EventChannel<ProgressChanged>& progressChanged();
    // Merges a progress text: a higher balance wins, owned items are only ever added.
    // Nothing changes for an empty text or one that is not a progress record.
    static void parseProgress(const std::string& data);
    // The record of the device as progressChanged tells it.
    static PlayerData currentProgress();

private:
    static void publishProgress();
    static void toggleKey(std::string_view key);
};

}  // namespace game
