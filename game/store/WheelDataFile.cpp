#include "game/store/WheelDataFile.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>


namespace game {

void from_json(const nlohmann::json& json, PrizeData& data) {
    // A missing amount counts as 0; one of the wrong type throws, and load turns that into its
    // error text.
    data.coinsAmount = json.value("coinsAmount", 0);
    data.fanousAmount = json.value("fanousAmount", 0);
}

std::optional<WheelDataFile> WheelDataFile::load(const std::string& path, std::string& error) {
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        WheelDataFile data;
        data.baseSpeed = json.at("baseSpeed").get<float>();
        data.fullSpinsAmount = json.at("fullSpinsAmount").get<std::int32_t>();
        data.gameplaySecondsTillWheel = json.at("gameplaySecondsTillWheel").get<std::int32_t>();
        data.prizes = json.at("prizes").get<std::vector<PrizeData>>();
        return data;
    });
}

std::string WheelDataFile::validate(std::size_t segments) const {
    if (segments < 2) return "the wheel needs at least 2 segments";
    if (prizes.size() < segments) return "the wheel has " + std::to_string(segments) + " segments but only " +
                                         std::to_string(prizes.size()) + " prizes";
    // Bounds within which a spin slows down and stops in a few seconds.
    if (!(baseSpeed > 1.0f && baseSpeed <= 360.0f)) return "baseSpeed must be above 1 and at most 360 degrees a frame";
    if (fullSpinsAmount < 0 || fullSpinsAmount > 100) return "fullSpinsAmount must lie between 0 and 100";
    if (gameplaySecondsTillWheel < 0) return "gameplaySecondsTillWheel must not be negative";
    for (const auto& prize : prizes)
        if (prize.coinsAmount < 0 || prize.fanousAmount < 0) return "a prize must not be negative";
    return {};
}

}  // namespace game
