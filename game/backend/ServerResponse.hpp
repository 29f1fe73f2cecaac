// The records the game server's replies are read into: ServerResponse and the records derived
// from it, and the nested records they hold. Field names are the JSON member names of the
// replies, letter for letter; ServerComponent reads a reply body into the record its caller
// asked for. They are plain data of one wire format, so they share this file.
// A member that is missing (or null) leaves its field as a new record has it: no text, 0,
// false, no nested record, no array. A member of the wrong JSON type makes the reply
// unreadable (readReply reports it).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Currency {
    std::string currencyName;
    std::int32_t value = 0;
};

struct UserData {
    std::string id;
    std::string name;
    std::string email;
    std::string onesignal_id;
    std::string timezone;
    std::string continent;
    std::string country;
    std::vector<Currency> currencies;
};

struct LoginData {
    std::string token;
    std::optional<UserData> user;
};

struct LeaderboardUser {
    std::string name;
    std::string score;
    std::string continent;
    std::string country;
    std::string city;
    bool isCurrentUser = false;
};

struct LeaderboardData {
    std::vector<LeaderboardUser> users;
    // The reader's own place and score on this board; rank 0 when the reader has no score there.
    std::int32_t rank = 0;
    std::string score;
};

struct ConfigData {
    std::string key;
    std::string value;
};

struct Box {
    std::int32_t id = 0;
    std::string title;
    std::string desc;
    double timeToOpen = 0.0;
    std::string custom_id;
};

struct UserBox {
    std::int32_t id = 0;
    std::int32_t box_id = 0;
    std::string startedAt;
    std::int32_t canOpen = 0;
    std::int32_t timeLeft = -1;
    std::optional<Box> box;
};

struct Row {
    std::int32_t id = 0;
    std::string created_at;
    std::string updated_at;
    std::vector<UserBox> boxes;
};

struct BoxCard {
    std::string custom_id;
    std::string name;
    std::string quality;
    bool replace = false;
    std::string amount;
};

struct Quality {
    std::int32_t id = 0;
    std::string name;
};

struct RewardBalance {
    std::int32_t reward_id = 0;
    std::int32_t required_card_id = 0;
    std::int32_t value = 0;
};

struct Card {
    std::int32_t id = 0;
    std::int32_t category_id = 0;
    std::string title;
    std::string desc;
    std::optional<Quality> quality;
    std::optional<RewardBalance> reward_balance;
    std::vector<Currency> prices;
    std::string custom_id;
};

struct Reward {
    std::int32_t id = 0;
    std::int32_t category_id = 0;
    std::string title;
    std::string desc;
    std::string quality_id;
    std::string custom_id;
    bool hasReward = false;
};

struct Family {
    std::string name;
    std::vector<Card> cards;
    std::optional<Reward> reward;
};

struct UserCards {
    std::int32_t card_id = 0;
    std::int32_t value = 0;
    bool hasReward = false;
};

struct InventoryContainer {
    std::vector<Family> families;
    std::vector<UserCards> userCards;
};

struct BoxCardBalance {
    std::string quality;
    std::string value;
};

struct CardDetails {
    std::int32_t id = 0;
    std::string title;
    std::string custom_id;
    std::int32_t time = 0;
    std::vector<Currency> awarededCurrency;
    std::vector<BoxCardBalance> balance;
};

struct ObjectiveData {
    std::string name;
    std::string custom_id;
    std::string type;
    std::int32_t star1 = 0;
    std::int32_t star2 = 0;
    std::int32_t star3 = 0;
    std::int32_t priority = 0;
    std::string desc;
    std::int32_t stars = 0;
};

// "success" in result when the server did what was asked.
struct ServerResponse {
    std::string result;
};

struct LoginResponse : ServerResponse {
    std::optional<LoginData> data;
};
struct PlayerInfo : ServerResponse {
    std::optional<UserData> data;
};
struct LeaderboardResponse : ServerResponse {
    std::optional<LeaderboardData> data;
};
struct ProgressResponse : ServerResponse {
    std::string progress;
};
struct ConfigResponse : ServerResponse {
    std::vector<ConfigData> data;
};
struct ConfigKeyResponse : ServerResponse {
    std::optional<ConfigData> data;
};
struct RowResponse : ServerResponse {
    std::vector<Row> rows;
};
struct UserBoxResponse : ServerResponse {
    std::optional<UserBox> box;
};
struct OpenBoxResponse : ServerResponse {
    std::vector<Currency> currencies;
    std::vector<BoxCard> cards;
};
struct BoxResponse : ServerResponse {
    std::optional<Box> box;
};
struct InventoryResponse : ServerResponse {
    std::optional<InventoryContainer> response;
};
struct UnlockedFamilyRewardResponse : ServerResponse {
    std::vector<Reward> rewards;
};
struct UserBoxDetailsResponse : ServerResponse {
    std::optional<CardDetails> details;
};
struct UserCurrencies : ServerResponse {
    std::vector<Currency> currencies;
};
struct CheckRowsResponse : ServerResponse {
    std::string message;
};
struct RewardPurshaseResponse : ServerResponse {
    bool gotReward = false;
    std::optional<Reward> reward;
};
struct ObjectiveResponse : ServerResponse {
    std::vector<ObjectiveData> objectives;
};
struct RankResponse : ServerResponse {
    std::int32_t myScore = 0;
};

// A run ticket: the one-time seed the server signed for the account, and how long it holds.
struct RunTicketData {
    std::string ticket;
    std::string seed;
    std::int32_t expiresIn = 0;
};
struct RunTicketResponse : ServerResponse {
    std::optional<RunTicketData> data;
};

// Readers from a parsed JSON value, used by readReply; each throws nlohmann's type_error or
// out_of_range on a member of the wrong type (or an integer that does not fit 32 bits).
#define LANTERN_REPLY_RECORD(Record) void from_json(const nlohmann::json& json, Record& record);
LANTERN_REPLY_RECORD(Currency)
LANTERN_REPLY_RECORD(UserData)
LANTERN_REPLY_RECORD(LoginData)
LANTERN_REPLY_RECORD(LeaderboardUser)
LANTERN_REPLY_RECORD(LeaderboardData)
LANTERN_REPLY_RECORD(ConfigData)
LANTERN_REPLY_RECORD(Box)
LANTERN_REPLY_RECORD(UserBox)
LANTERN_REPLY_RECORD(Row)
LANTERN_REPLY_RECORD(BoxCard)
LANTERN_REPLY_RECORD(Quality)
LANTERN_REPLY_RECORD(RewardBalance)
LANTERN_REPLY_RECORD(Card)
LANTERN_REPLY_RECORD(Reward)
LANTERN_REPLY_RECORD(Family)
LANTERN_REPLY_RECORD(UserCards)
LANTERN_REPLY_RECORD(InventoryContainer)
LANTERN_REPLY_RECORD(BoxCardBalance)
LANTERN_REPLY_RECORD(CardDetails)
LANTERN_REPLY_RECORD(ObjectiveData)
LANTERN_REPLY_RECORD(ServerResponse)
LANTERN_REPLY_RECORD(LoginResponse)
LANTERN_REPLY_RECORD(PlayerInfo)
LANTERN_REPLY_RECORD(LeaderboardResponse)
LANTERN_REPLY_RECORD(ProgressResponse)
LANTERN_REPLY_RECORD(ConfigResponse)
LANTERN_REPLY_RECORD(ConfigKeyResponse)
LANTERN_REPLY_RECORD(RowResponse)
LANTERN_REPLY_RECORD(UserBoxResponse)
LANTERN_REPLY_RECORD(OpenBoxResponse)
LANTERN_REPLY_RECORD(BoxResponse)
LANTERN_REPLY_RECORD(InventoryResponse)
LANTERN_REPLY_RECORD(UnlockedFamilyRewardResponse)
LANTERN_REPLY_RECORD(UserBoxDetailsResponse)
LANTERN_REPLY_RECORD(UserCurrencies)
LANTERN_REPLY_RECORD(CheckRowsResponse)
LANTERN_REPLY_RECORD(RewardPurshaseResponse)
LANTERN_REPLY_RECORD(ObjectiveResponse)
LANTERN_REPLY_RECORD(RankResponse)
LANTERN_REPLY_RECORD(RunTicketData)
LANTERN_REPLY_RECORD(RunTicketResponse)
#undef LANTERN_REPLY_RECORD

// Reads a reply body into a record of that type: true with the record filled, or false with a
// text saying why the body is not such a record (not JSON, not an object, a member of the
// wrong type).
template <class Record>
bool readReply(const std::string& body, Record& record, std::string& error);

}  // namespace game
