// Profile operations over the preference store. Every write of the store survives a crash of
// the game when it returns and reaches the disk within the store's sync interval, so "write,
// then flush" is one store call here; spending is a purchase, which goes to the disk at once.
#include "game/profile/MyUtilities.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/store/ItemOwnership.hpp"
#include "game/store/StoreContent.hpp"

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>

namespace game {
namespace {

// Keeps the player's profile as single keys in a preference store, with the bearer token apart in
// a credential store, and exchanges progress with the server. Accessors reach the stores through
// preferences() and credentials(), which open default ones on first use unless useStores has bound
// others. Earning or spending coins or special currency writes the store first and then calls
// saveProgressToServer, which takes a snapshot of the profile and queues it for upload. Progress
// that comes back goes through parseProgress, which raises amounts and adds items but takes
// nothing away.
constexpr std::string_view coinsKey = "Coins";
constexpr std::string_view bestScoreKey = "BestScore";
constexpr std::string_view playedGamesKey = "PlayedGames";
constexpr std::string_view firstEntryKey = "FirstEntry";
constexpr std::string_view nameKey = "Name";
constexpr std::string_view muteMusicKey = "MuteMusic";
constexpr std::string_view muteSoundKey = "MuteSound";
constexpr std::string_view stopVibrationKey = "StopVibration";
constexpr std::string_view languageKey = "Language";
constexpr std::string_view easternDigitsKey = "EasternDigits";
constexpr std::string_view currentBoardKey = "CurrentBoard";
constexpr std::string_view currentCharacterKey = "CurrentCharacter";
constexpr std::string_view playerTokenKey = "playerToken";
constexpr std::string_view platformIdKey = "Platform_id";

// The raw pointers are the ones in use; the owning ones are filled only when the default stores
// were opened here. A null preferences means nothing is bound yet, and an empty clock means the
// system clock.
struct Bound {
    engine::PreferenceStore* preferences = nullptr;
    engine::CredentialStore* credentials = nullptr;
    std::unique_ptr<engine::PreferenceStore> ownedPreferences;
    std::unique_ptr<engine::CredentialStore> ownedCredentials;
    MyUtilities::Clock clock;
};

// A static inside a function is built on first call, so the stores can be reached even while other
// globals are still being initialised.
Bound& bound() {
    static Bound stores;
    return stores;
}

// A token left in the plain store by an earlier installation moves to the credential store
// once; the plain copy goes only when the move succeeded, so the account is never lost.
void moveLegacyToken(engine::PreferenceStore& preferences, engine::CredentialStore& credentials) {
    if (!preferences.hasKey(playerTokenKey)) return;
    const std::string token = preferences.getString(playerTokenKey);
    // An empty token has nothing to move: the && skips the put and the key is simply deleted
    // below.
    if (!token.empty() && !credentials.put(playerTokenKey, token)) {
        engine::Log::warning("could not move the bearer token to the credential store; it stays where it was");
        return;
    }
    preferences.deleteKey(playerTokenKey);
    engine::Log::info("moved the bearer token out of the preference store");
}

void openDefaultStores() {
    Bound& b = bound();
    // Testing one pointer is enough because both are always bound together.
    if (b.preferences) return;
    b.ownedPreferences = std::make_unique<engine::PreferenceStore>();
    b.ownedCredentials = std::make_unique<engine::CredentialStore>();
    b.preferences = b.ownedPreferences.get();
    b.credentials = b.ownedCredentials.get();
    moveLegacyToken(*b.preferences, *b.credentials);
}

engine::PreferenceStore& store() { return MyUtilities::preferences(); }

// Balances and counters stop at the ends of their range: a huge prize or a long career keeps
// the most the profile can hold instead of wrapping round to a negative balance.
std::int32_t saturatingAdd(std::int32_t value, std::int64_t change) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(static_cast<std::int64_t>(value) + change, lowest, highest));
}

}  // namespace

// The caller keeps ownership, so both stores must live as long as the profile is used. Default
// stores opened earlier are destroyed here, which ends references obtained from preferences() or
// credentials() before the call.
void MyUtilities::useStores(engine::PreferenceStore& preferences, engine::CredentialStore& credentials) {
    Bound& b = bound();
    // The new pointers are in place before the owned stores are reset, so the binding does not
    // point at a destroyed store in between.
    b.preferences = &preferences;
    b.credentials = &credentials;
    b.ownedPreferences.reset();
    b.ownedCredentials.reset();
    moveLegacyToken(preferences, credentials);
}

engine::PreferenceStore& MyUtilities::preferences() {
    openDefaultStores();
    return *bound().preferences;
}

engine::CredentialStore& MyUtilities::credentials() {
    openDefaultStores();
    return *bound().credentials;
}

void MyUtilities::flush() {
    // Goes to the binding directly instead of through store(), so a flush before any access does
    // not open the default stores just to write nothing.
    if (engine::PreferenceStore* preferences = bound().preferences) preferences->flush();
}

void MyUtilities::setClock(Clock clock) { bound().clock = std::move(clock); }

std::chrono::system_clock::time_point MyUtilities::now() {
    return bound().clock ? bound().clock() : std::chrono::system_clock::now();
}

std::string MyUtilities::dayText() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m / %d / %Y", &local);
    return text;
}

std::int32_t MyUtilities::getCoins() { return store().getInt(coinsKey, 0); }
void MyUtilities::setCoins(std::int32_t coins) { store().setInt(coinsKey, coins); }
void MyUtilities::earnCoins(std::int32_t bonus) {
    store().setInt(coinsKey, saturatingAdd(getCoins(), bonus));
    publishProgress();
}
void MyUtilities::spendCoins(std::int32_t spent) {
    store().setInt(coinsKey, saturatingAdd(getCoins(), -static_cast<std::int64_t>(spent)));
    flush();
    publishProgress();
}

std::int32_t MyUtilities::getFanous() { return store().getInt(SPECIALCURRENCY, 0); }
void MyUtilities::setFanous(std::int32_t specialCurrency) { store().setInt(SPECIALCURRENCY, specialCurrency); }
void MyUtilities::earnFanous(std::int32_t bonus) {
    store().setInt(SPECIALCURRENCY, saturatingAdd(getFanous(), bonus));
    publishProgress();
}
void MyUtilities::spendFanous(std::int32_t spent) {
    store().setInt(SPECIALCURRENCY, saturatingAdd(getFanous(), -static_cast<std::int64_t>(spent)));
    flush();
    publishProgress();
}

std::int32_t MyUtilities::getEventCollectable() { return store().getInt(EVENTCOLLECTABLE, 0); }
void MyUtilities::setEventCollectable(std::int32_t eventCurrency) { store().setInt(EVENTCOLLECTABLE, eventCurrency); }
void MyUtilities::earnEventCollectable(std::int32_t bonus) {
    store().setInt(EVENTCOLLECTABLE, saturatingAdd(getEventCollectable(), bonus));
}

std::int32_t MyUtilities::getBestScore() { return store().getInt(bestScoreKey, 0); }
void MyUtilities::setBestScore(std::int32_t score) {
    // The best score only rises: 900 against a best of 1200 is ignored. An equal score is written
    // again, so a first score of 0 still creates the key.
    if (score >= getBestScore()) store().setInt(bestScoreKey, score);
}

std::int32_t MyUtilities::getPlayedGames() { return store().getInt(playedGamesKey, 0); }
void MyUtilities::incrementGamesPlayed() { store().setInt(playedGamesKey, saturatingAdd(getPlayedGames(), 1)); }

std::string MyUtilities::getName() { return store().getString(nameKey, "Player"); }
void MyUtilities::setName(std::string_view name) { store().setString(nameKey, name); }
bool MyUtilities::hasName() { return store().hasKey(nameKey); }
// Presence of the key is the answer; the stored 1 is never read here.
bool MyUtilities::isFirstEntry() { return !store().hasKey(firstEntryKey); }
void MyUtilities::setFirstEntry() { store().setInt(firstEntryKey, 1); }

void MyUtilities::askPlayAgain() { store().setInt(PLAYAGAIN, 1); }

bool MyUtilities::takePlayAgain() {
    if (!store().hasKey(PLAYAGAIN)) return false;
    store().deleteKey(PLAYAGAIN);
    return true;
}

// The key's presence is the whole state and its value of 0 means nothing. For music, sound and
// vibration a present key means off, so a new profile starts with all three on; for Eastern digits
// a present key means on.
void MyUtilities::toggleKey(std::string_view key) {
    if (store().hasKey(key)) store().deleteKey(key);
    else store().setInt(key, 0);
}
bool MyUtilities::hasMusic() { return !store().hasKey(muteMusicKey); }
void MyUtilities::toggleMusic() { toggleKey(muteMusicKey); }
bool MyUtilities::hasSound() { return !store().hasKey(muteSoundKey); }
void MyUtilities::toggleSound() { toggleKey(muteSoundKey); }
bool MyUtilities::hasVibration() { return !store().hasKey(stopVibrationKey); }
void MyUtilities::toggleVibration() { toggleKey(stopVibrationKey); }
std::string MyUtilities::getLanguage() { return store().getString(languageKey); }
void MyUtilities::setLanguage(std::string_view language) { store().setString(languageKey, language); }
bool MyUtilities::hasEasternDigits() { return store().hasKey(easternDigitsKey); }
void MyUtilities::toggleEasternDigits() { toggleKey(easternDigitsKey); }

// Stored by name rather than by number, so a saved choice does not depend on the order of the
// enumerators.
void MyUtilities::setCurrentBoard(Board board) { store().setString(currentBoardKey, boardName(board)); }
Board MyUtilities::getCurrentBoard() {
    // There are two fallbacks: the default text covers an absent key, and value_or covers a stored
    // name that boardFromName does not know.
    return boardFromName(store().getString(currentBoardKey, boardName(Board::Carpet))).value_or(Board::Carpet);
}
void MyUtilities::setCurrentCharacter(Character character) {
    store().setString(currentCharacterKey, characterName(character));
}
Character MyUtilities::getCurrentCharacter() {
    return characterFromName(store().getString(currentCharacterKey, characterName(Character::Male1)))
        .value_or(Character::Male1);
}

std::string MyUtilities::getToday() { return store().getString(TODAY, ""); }
// Before the first setToday the stored text is empty, which no formatted day equals, so the answer
// is false.
bool MyUtilities::isToday() { return dayText() == getToday(); }
void MyUtilities::setToday() { store().setString(TODAY, dayText()); }
void MyUtilities::claimGift() { store().setInt(GIFT, 1); }
void MyUtilities::resetGift() {
    if (store().hasKey(GIFT)) store().deleteKey(GIFT);
}
// Reads only whether the key exists, which is why resetGift deletes it instead of storing 0.
bool MyUtilities::claimedGift() { return store().hasKey(GIFT); }
float MyUtilities::getWheelTime() { return store().getFloat(WHEELTIME, 0.0f); }
// An absent key counts as 0, so adding 1.5 and then 2 gives 3.5; resetWheel starts the sum again
// by deleting the key.
void MyUtilities::addWheelTime(float addedTime) { store().setFloat(WHEELTIME, getWheelTime() + addedTime); }
void MyUtilities::resetWheel() {
    if (store().hasKey(WHEELTIME)) store().deleteKey(WHEELTIME);
}
void MyUtilities::setGoldeNoteTime(float time) { store().setFloat(GOLDENNOTETIME, time); }
float MyUtilities::getGoldenNoteTime() { return store().getFloat(GOLDENNOTETIME, 0.0f); }

bool MyUtilities::hasPlayerToken() { return credentials().has(playerTokenKey); }
std::optional<std::string> MyUtilities::getPlayerToken() { return credentials().get(playerTokenKey); }
void MyUtilities::setPlayerToken(std::string_view token) {
    // A failed write is only logged, so a caller that must know whether the token was kept has to
    // ask hasPlayerToken.
    if (!credentials().put(playerTokenKey, token)) engine::Log::warning("could not store the bearer token");
}
std::string MyUtilities::getPlatformId() { return store().getString(platformIdKey, ""); }
void MyUtilities::setPlatformId(std::string_view platformId) { store().setString(platformIdKey, platformId); }
bool MyUtilities::hasPlatformId() { return store().hasKey(platformIdKey); }

// Reads everything anew from the store and the ownership of items, so the record is a full
// snapshot and not a list of changes.
PlayerData MyUtilities::currentProgress() {
    PlayerData record;
    record.coins = getCoins();
    record.specialCurrency = getFanous();
    // The owned items in the order of the store's catalogues.
    for (const BoardData& entry : StoreContent::boards()->boards)
        if (entry.hasBoard()) record.purchasedBoards.emplace_back(boardName(entry.board));
    for (const CharacterData& entry : StoreContent::characters()->characters)
        if (entry.hasCharacter()) record.purchasedCharacters.emplace_back(characterName(entry.character));
    return record;
}

EventChannel<ProgressChanged>& MyUtilities::progressChanged() {
    static EventChannel<ProgressChanged> channel;
    return channel;
}

void MyUtilities::publishProgress() {
    const PlayerData record = currentProgress();
    progressChanged().publish({record});
}

void MyUtilities::parseProgress(const std::string& data) {
    if (data.empty()) return;
    const std::optional<PlayerData> record = PlayerData::fromText(data);
    if (!record) {
        engine::Log::debug("the server's progress is not a progress record; nothing is merged");
        return;
    }
    // The larger amount wins: 300 here and 500 on the server gives 500, while 500 here and 300
    // there changes nothing. setCoins is used rather than earnCoins because it starts no upload,
    // so merging the amounts does not send progress straight back.
    if (getCoins() < record->coins) setCoins(record->coins);
    if (getFanous() < record->specialCurrency) setFanous(record->specialCurrency);
    // Only names of boards and characters become ownership keys: any other name would land
    // on a key of the profile ("Coins", "FirstEntry", ...) and overwrite it.
    for (const std::string& name : record->purchasedBoards) {
        if (const auto board = boardFromName(name)) ItemOwnership::markOwned(*board);
        else engine::Log::debug("the server's progress names an unknown board; it is skipped");
    }
    for (const std::string& name : record->purchasedCharacters) {
        if (const auto character = characterFromName(name)) ItemOwnership::markOwned(*character);
        else engine::Log::debug("the server's progress names an unknown character; it is skipped");
    }
}

}  // namespace game
