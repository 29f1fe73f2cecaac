// The prize wheel's designer numbers: its starting turn per frame, the whole turns before it
// stops, the seconds of play that earn a spin, and one prize per segment. Read from
// content/wheel.json; the wheel manager holds it.
#pragma once

#include "game/store/PrizeData.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct WheelDataFile {
    float baseSpeed = 10.0f;
    std::int32_t fullSpinsAmount = 5;
    std::int32_t gameplaySecondsTillWheel = 600;
    std::vector<PrizeData> prizes;

    static std::optional<WheelDataFile> load(const std::string& path, std::string& error);
    // Empty when the data can drive a wheel of that many segments, else the first problem.
    std::string validate(std::size_t segments) const;
};

}  // namespace game
