// JSON to data assets. Parsing faults and wrong value types are caught at the edge of the file
// (ContentFile::load) and turned into a message; nothing past this point sees an exception.
#include "game/run/GameDataLoader.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace game {
namespace {

using nlohmann::json;

void requireObject(const json& document) {
    if (!document.is_object()) throw ContentFile::Fault("the top level must be an object");
}

// An absent key keeps the default already in out. A value of the wrong type throws
// json::exception, which loadLevel and loadGame turn into a message.
template <class T>
void take(const json& object, const char* key, T& out) {
    if (const auto it = object.find(key); it != object.end()) out = it->get<T>();
}

bool readLevel(const json& j, LevelDataFile& level, std::string& problem) {
    take(j, "name", level.name);
    take(j, "speedIncrementBy", level.speedIncrementBy);
    take(j, "incrementSpeedEvery", level.incrementSpeedEvery);
    take(j, "maximumSpeed", level.maximumSpeed);
    take(j, "chancesOfGettingCoins", level.chancesOfGettingCoins);
    take(j, "chancesOfReplacingCoinSegmentWithSkill", level.chancesOfReplacingCoinSegmentWithSkill);
    take(j, "leftRightMaxCurve", level.leftRightMaxCurve);
    take(j, "leftRightSpeed", level.leftRightSpeed);
    take(j, "initialUpDownCurve", level.initialUpDownCurve);
    take(j, "speedToActivateCurve", level.speedToActivateCurve);
    take(j, "upDownMaxCurve", level.upDownMaxCurve);
    take(j, "upDownSpeed", level.upDownSpeed);
    take(j, "maxAngel", level.maxAngel);
    if (const auto it = j.find("tunnelShowMode"); it != j.end()) {
        const auto mode = parseTunnelShowMode(it->get<std::string>());
        if (!mode) return problem = "unknown tunnelShowMode \"" + it->get<std::string>() + "\"", false;
        level.tunnelShowMode = *mode;
    }
    if (const auto it = j.find("laneDefinitions"); it != j.end()) {
        for (const json& definition : *it) {
            VariableLanes entry;
            const std::string type = definition.at("type").get<std::string>();
            const auto world = parseWorld(type);
            if (!world) return problem = "unknown world \"" + type + "\"", false;
            entry.type = *world;
            if (const auto v = definition.find("variableLanes"); v != definition.end())
                for (const json& variant : *v) entry.variableLanes.push_back(Lanes{variant.get<std::vector<std::string>>()});
            level.laneDefinitions.push_back(std::move(entry));
        }
    }
    // A road with no lanes has nothing to place and no obstacle to end a run on.
    if (level.laneDefinitions.empty()) return problem = "the level " + level.name + " has no lanes", false;
    return true;
}

}  // namespace

std::shared_ptr<LevelDataFile> GameDataLoader::loadLevel(const std::filesystem::path& levelFile, std::string& error) {
    auto level = ContentFile::load(levelFile, error, [&](const json& j) {
        requireObject(j);
        auto read = std::make_shared<LevelDataFile>();
        read->name = levelFile.stem().string();
        if (std::string problem; !readLevel(j, *read, problem)) throw ContentFile::Fault(problem);
        return read;
    });
    return level ? *level : nullptr;
}

std::shared_ptr<GameDataFile> GameDataLoader::loadGame(const std::filesystem::path& gameFile, std::string& error) {
    std::vector<std::string> levelFiles;
    const auto read = ContentFile::load(gameFile, error, [&](const json& j) {
        requireObject(j);
        auto data = std::make_shared<GameDataFile>();
        take(j, "FanousGenerationTimeInterval", data->FanousGenerationTimeInterval);
        take(j, "chanceOfGettingFanous", data->chanceOfGettingFanous);
        take(j, "initialRevivalCost", data->initialRevivalCost);
        take(j, "incrementLevelEvery", data->incrementLevelEvery);
        take(j, "eventCollectableTimeInterval", data->eventCollectableTimeInterval);
        take(j, "chanceOfGettingEventCollectable", data->chanceOfGettingEventCollectable);
        take(j, "ChangeColorEvery", data->ChangeColorEvery);
        take(j, "switchSkinEvery", data->switchSkinEvery);
        if (const auto it = j.find("scoreColors"); it != j.end())
            for (const json& c : *it) {
                const auto v = c.get<std::vector<float>>();
                if (v.size() != 4) throw ContentFile::Fault("a score colour needs four numbers (r, g, b, a)");
                data->scoreColors.emplace_back(v[0], v[1], v[2], v[3]);
            }
        take(j, "levels", levelFiles);
        return data;
    });
    if (!read) return nullptr;
    const std::shared_ptr<GameDataFile>& data = *read;
    for (const std::string& name : levelFiles) {
        auto level = loadLevel(gameFile.parent_path() / name, error);
        if (!level) return nullptr;
        data->levels.push_back(std::move(level));
    }
    return data;
}

// The first match wins: a non-empty LANTERN_CONTENT, taken without checking that it exists, then a
// content folder in the working directory that holds game.json, then the path set at build time if
// there is one.
std::filesystem::path GameDataLoader::contentDirectory() {
    if (const char* env = std::getenv("LANTERN_CONTENT"); env && *env) return env;
    std::error_code ec;
    // With an error_code, a failed lookup counts as absent instead of throwing.
    if (std::filesystem::exists("content/game.json", ec)) return "content";
#ifdef LANTERN_SOURCE_CONTENT
    return LANTERN_SOURCE_CONTENT;
#else
    // Nothing was found, so the relative folder is returned anyway and loadGame reports the
    // unreadable file.
    return "content";
#endif
}

}  // namespace game
