// Each key of the profile is matched against the game's own names: the fixed keys of the
// profile operations, the power-ups of the shipped catalogue, the missions of the shipped list,
// the boards and characters, the first-run hints and the analytics milestones.
#include "game/verify/RecordProfileCheck.hpp"

#include "game/backend/ConfigLinks.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/profile/LocalDate.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "game/shell/hints/FirstRunHints.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace game {
namespace {

using Entry = engine::PreferenceStore::Entry;

enum class Rule { Count, Flag, Seconds, Name, Language, Board, Character, Day, Missions, Text };

const std::map<std::string, Rule, std::less<>>& fixedKeys() {
    static const std::map<std::string, Rule, std::less<>> keys{
        {"Coins", Rule::Count},
        {std::string(MyUtilities::SPECIALCURRENCY), Rule::Count},
        {std::string(MyUtilities::EVENTCOLLECTABLE), Rule::Count},
        {"BestScore", Rule::Count},
        {"PlayedGames", Rule::Count},
        {"FirstEntry", Rule::Flag},
        {std::string(MyUtilities::PLAYAGAIN), Rule::Flag},
        {"MuteMusic", Rule::Flag},
        {"MuteSound", Rule::Flag},
        {"StopVibration", Rule::Flag},
        {"EasternDigits", Rule::Flag},
        {std::string(MyUtilities::GIFT), Rule::Flag},
        {std::string(MyUtilities::WHEELTIME), Rule::Seconds},
        {std::string(MyUtilities::GOLDENNOTETIME), Rule::Seconds},
        {"Name", Rule::Name},
        {"Language", Rule::Language},
        {"CurrentBoard", Rule::Board},
        {"CurrentCharacter", Rule::Character},
        {std::string(MyUtilities::TODAY), Rule::Day},
        {"CurrentMission", Rule::Missions},
        {"Platform_id", Rule::Text},
    };
    return keys;
}

bool digitsThen(std::string_view key, std::string_view rest) {
    if (!key.ends_with(rest) || key.size() == rest.size()) return false;
    key.remove_suffix(rest.size());
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool milestone(std::string_view key) {
    for (const std::int32_t threshold : AnalyticsManager::scoresToSend)
        if (key == AnalyticsManager::scoreMarker(threshold)) return true;
    return digitsThen(key, "_CARPETS_OWNED") || digitsThen(key, "_Characters_OWNED");
}

bool hint(std::string_view key) {
    return std::find(FirstRunHints::preferenceKeys.begin(), FirstRunHints::preferenceKeys.end(), key) !=
           FirstRunHints::preferenceKeys.end();
}

const char* typeName(Entry::Type type) {
    switch (type) {
    case Entry::Type::Int: return "a whole number";
    case Entry::Type::Float: return "a number";
    case Entry::Type::Text: return "a text";
    }
    return "";
}

bool inList(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class Checker {
public:
    Checker(const RunRecord& record, const std::optional<PlayerData>& progress) : record(record), progress(progress) {}

    std::string problem() {
        for (const Entry& entry : record.profile) {
            const std::string why = check(entry);
            if (!why.empty()) return "the record's profile " + why;
        }
        return {};
    }

private:
    std::string check(const Entry& entry) {
        const std::string quoted = "\"" + entry.key + "\"";
        const auto expect = [&](Entry::Type type) {
            return entry.type == type ? std::string() : "holds " + quoted + " as " + typeName(entry.type) + ", not " + typeName(type);
        };
        if (const auto fixed = fixedKeys().find(entry.key); fixed != fixedKeys().end()) return checkFixed(entry, fixed->second, quoted, expect);
        if (const auto board = boardFromName(entry.key)) {
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            return ownedBoard(entry.key) ? std::string() : "owns the board " + quoted + ", which the player's progress does not";
        }
        if (const auto character = characterFromName(entry.key)) {
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            return ownedCharacter(entry.key) ? std::string() : "owns the character " + quoted + ", which the player's progress does not";
        }
        if (const auto mission = missionFromName(entry.key)) {
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            const MissionData* data = MissionManager::defaultList() ? MissionManager::defaultList()->getMissionById(*mission) : nullptr;
            const std::int32_t target = data ? data->target : 0;
            if (entry.intValue < 0 || entry.intValue > target)
                return "holds " + std::to_string(entry.intValue) + " for the mission " + quoted + " of target " + std::to_string(target);
            return {};
        }
        if (const auto catalogue = SkillManager::defaultCatalogue()) {
            for (const SkillData& skill : catalogue->skills) {
                if (entry.key == skill.levelKey()) {
                    if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
                    if (entry.intValue < 0 || entry.intValue > skill.maxLevel)
                        return "holds level " + std::to_string(entry.intValue) + " of the power-up " + quoted + ", whose highest is " +
                               std::to_string(skill.maxLevel);
                    return {};
                }
                if (entry.key == skill.consumptionKey()) {
                    if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
                    return entry.intValue < 0 ? "holds a negative " + quoted : std::string();
                }
            }
        }
        if (ConfigLinks::isStoredKey(entry.key)) return expect(Entry::Type::Text);
        if (hint(entry.key) || milestone(entry.key)) {
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            return entry.intValue == 0 || entry.intValue == 1 ? std::string() : "holds " + std::to_string(entry.intValue) + " for the mark " + quoted;
        }
        return "holds " + quoted + ", a key the game does not write";
    }

    template <class Expect>
    std::string checkFixed(const Entry& entry, Rule rule, const std::string& quoted, const Expect& expect) {
        switch (rule) {
        case Rule::Count: {
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            if (entry.intValue < 0) return "holds a negative balance " + std::to_string(entry.intValue) + " of " + quoted;
            if (!progress) return {};
            if (entry.key == "Coins" && entry.intValue > progress->coins)
                return "holds " + std::to_string(entry.intValue) + " coins, the player's progress " + std::to_string(progress->coins);
            if (entry.key == MyUtilities::SPECIALCURRENCY && entry.intValue > progress->specialCurrency)
                return "holds " + std::to_string(entry.intValue) + " lanterns, the player's progress " +
                       std::to_string(progress->specialCurrency);
            return {};
        }
        case Rule::Flag:
            if (auto wrong = expect(Entry::Type::Int); !wrong.empty()) return wrong;
            return entry.intValue == 0 || entry.intValue == 1 ? std::string() : "holds " + std::to_string(entry.intValue) + " for the switch " + quoted;
        case Rule::Seconds:
            if (auto wrong = expect(Entry::Type::Float); !wrong.empty()) return wrong;
            return std::isfinite(entry.floatValue) && entry.floatValue >= 0.0f ? std::string() : "holds no time for " + quoted;
        case Rule::Name:
        case Rule::Text:
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            return entry.text.size() <= 256 ? std::string() : "holds a text of " + std::to_string(entry.text.size()) + " bytes for " + quoted;
        case Rule::Language:
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            return entry.text == "en" || entry.text == "ar" ? std::string() : "holds no language the game has for " + quoted;
        case Rule::Board:
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            if (!boardFromName(entry.text)) return "rides a board the game does not have";
            return ownedBoard(entry.text) ? std::string() : "rides the board \"" + entry.text + "\", which the player's progress does not own";
        case Rule::Character:
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            if (!characterFromName(entry.text)) return "plays a character the game does not have";
            return ownedCharacter(entry.text) ? std::string() : "plays the character \"" + entry.text + "\", which the player's progress does not own";
        case Rule::Day: {
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            const std::string day = LocalDate::fromDayText(entry.text);
            if (day.empty()) return "holds no day for " + quoted;
            return day <= record.date ? std::string() : "holds missions of " + day + ", after the record's day " + record.date;
        }
        case Rule::Missions: {
            if (auto wrong = expect(Entry::Type::Text); !wrong.empty()) return wrong;
            const auto list = MissionManager::defaultList();
            std::size_t count = 0;
            for (std::size_t begin = 0; begin <= entry.text.size(); ++count) {
                const std::size_t comma = std::min(entry.text.find(',', begin), entry.text.size());
                if (!missionFromName(std::string_view(entry.text).substr(begin, comma - begin))) return "holds a mission the game does not have";
                begin = comma + 1;
            }
            const std::size_t most = list ? static_cast<std::size_t>(list->missionsCount) : 0;
            return count <= most ? std::string() : "holds " + std::to_string(count) + " missions for a day, more than " + std::to_string(most);
        }
        }
        return {};
    }

    // The free board and character are everyone's; the others come from the progress record.
    bool ownedBoard(std::string_view name) const {
        return name == boardName(Board::Carpet) || !progress || inList(progress->purchasedBoards, name);
    }
    bool ownedCharacter(std::string_view name) const {
        return name == characterName(Character::Male1) || !progress || inList(progress->purchasedCharacters, name);
    }

    const RunRecord& record;
    const std::optional<PlayerData>& progress;
};

}  // namespace

std::string RecordProfileCheck::problem(const RunRecord& record, const std::optional<PlayerData>& progress) {
    return Checker(record, progress).problem();
}

}  // namespace game
