/*
 * Reads the prize wheel's numbers from a JSON file and checks them against a segment count.
 * Loading fails when the file cannot be opened, is malformed, or lacks a top-level key, but it
 * takes any numbers it finds. Ranges and counts are judged by validate, which load does not call,
 * so the caller has to run it.
 */
#include "game/store/WheelDataFile.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

namespace game {

void from_json(const nlohmann::json& json, PrizeData& data) {
    // A missing amount counts as 0; one of the wrong type throws, and load turns that into its
    // error text.
    data.coinsAmount = json.value("coinsAmount", 0);
    data.fanousAmount = json.value("fanousAmount", 0);
}

std::optional<WheelDataFile> WheelDataFile::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot open the wheel data";
        return std::nullopt;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(file);
        WheelDataFile data;
        data.baseSpeed = json.at("baseSpeed").get<float>();
        data.fullSpinsAmount = json.at("fullSpinsAmount").get<std::int32_t>();
        data.gameplaySecondsTillWheel = json.at("gameplaySecondsTillWheel").get<std::int32_t>();
        data.prizes = json.at("prizes").get<std::vector<PrizeData>>();
        return data;
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

std::string WheelDataFile::validate(std::size_t segments) const {
    if (segments < 2) return "the wheel needs at least 2 segments";
    if (prizes.size() < segments) return "the wheel has " + std::to_string(segments) + " segments but only " +
                                         std::to_string(prizes.size()) + " prizes";
    // The negated test also refuses NaN, which a plain "baseSpeed <= 1" would let through.
    if (!(baseSpeed > 1.0f)) return "baseSpeed must be above 1 degree a frame";
    if (fullSpinsAmount < 0) return "fullSpinsAmount must not be negative";
    for (const auto& prize : prizes)
        if (prize.coinsAmount < 0 || prize.fanousAmount < 0) return "a prize must not be negative";
    return {};
}

}  // namespace game
