// The level asset's index of variants by world and the authoring check of its lane strings.
#include "game/run/LevelDataFile.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/run/LaneToken.hpp"

namespace game {

const Lanes& LevelDataFile::emptyLanes() {
    // Built once on first use and kept for the life of the program, so callers may hold the
    // reference.
    static const Lanes empty = [] {
        std::string lane = "-";
        for (std::size_t i = 1; i < LaneToken::tokensPerLane; ++i) lane += " -";
        return Lanes{{lane, lane, lane}};
    }();
    return empty;
}

void LevelDataFile::init() {
    // Cleared first so that a repeated init does not double the variants. Several definitions of
    // one world are joined into a single list.
    lanesMap.clear();
    for (const VariableLanes& definition : laneDefinitions) {
        auto& list = lanesMap[definition.type];
        list.insert(list.end(), definition.variableLanes.begin(), definition.variableLanes.end());
    }
}

// Needs init to have filled lanesMap. The reference points into that map, so it does not survive
// another init.
const Lanes& LevelDataFile::getRandomVariableLanes(World type, engine::Random& random) const {
    const auto it = lanesMap.find(type);
    if (it == lanesMap.end()) return emptyLanes();
    if (it->second.empty()) {
        // Indexing an empty list would fault; the piece plays the empty layout instead.
        engine::Log::warning(name + ": world " + std::string(worldName(type)) + " has no lane variants");
        return emptyLanes();
    }
    // The upper bound is exclusive: three variants draw index 0, 1 or 2.
    return it->second[static_cast<std::size_t>(random.range(0, static_cast<int>(it->second.size())))];
}

// Walks definitions, variants, lanes and tokens in order and stops at the first problem, giving
// zero-based indices. It reads laneDefinitions directly, so init need not have run.
std::string LevelDataFile::validate() const {
    for (std::size_t i = 0; i < laneDefinitions.size(); ++i) {
        const auto& variants = laneDefinitions[i].variableLanes;
        for (std::size_t j = 0; j < variants.size(); ++j) {
            const std::string where = "Lane Definition: " + std::to_string(i) + " Lane Variable: " + std::to_string(j);
            const auto& lanes = variants[j].lanes;
            if (lanes.size() < 3) return where + " Lanes number should be 3";
            for (std::size_t k = 0; k < lanes.size(); ++k) {
                const auto tokens = LaneToken::split(lanes[k]);
                const std::string lane = where + " Lane number: " + std::to_string(k);
                // The count is checked before the tokens, so a doubled space in an otherwise full
                // lane is reported as 46 elements.
                if (tokens.size() != LaneToken::tokensPerLane)
                    return lane + " Lane should have 45 elements, this lane has " + std::to_string(tokens.size());
                for (std::string_view text : tokens) {
                    const LaneToken token = LaneToken::read(text);
                    if (token.kind != LaneToken::Kind::Invalid) continue;
                    std::string message = lane + " Lane has an invalid obstacle: ";
                    // A number outside the range is printed bare, as 40; other text is quoted, as
                    // "7x", which keeps an empty token visible.
                    if (token.isNumber) {
                        message += std::to_string(token.number);
                    } else {
                        message += '"';
                        message.append(text);
                        message += '"';
                    }
                    return message;
                }
            }
        }
    }
    return "";
}

}  // namespace game
