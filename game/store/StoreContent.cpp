#include "game/store/StoreContent.hpp"

#include "engine/core/Log.hpp"
#include "game/run/GameDataLoader.hpp"

namespace game {
namespace {

// Works for a Data type with a static load(path, error) that returns an optional. A failed load
// gives a default-constructed object, so the result is never null and callers can dereference it.
template <class Data>
std::shared_ptr<const Data> read(const char* file, const char* what) {
    std::string error;
    const std::string path = (GameDataLoader::contentDirectory() / file).string();
    auto loaded = Data::load(path, error);
    if (!loaded) {
        engine::Log::error(std::string(what) + ": " + error);
        return std::make_shared<const Data>();
    }
    return std::make_shared<const Data>(std::move(*loaded));
}

}  // namespace

std::shared_ptr<const BoardDataFile> StoreContent::boards() {
    static const auto data = [] {
        auto loaded = read<BoardDataFile>("boards.json", "boards");
        if (const std::string problem = loaded->validate(); !problem.empty()) engine::Log::error("boards: " + problem);
        return loaded;
    }();
    return data;
}

std::shared_ptr<const CharacterDataFile> StoreContent::characters() {
    static const auto data = [] {
        auto loaded = read<CharacterDataFile>("characters.json", "characters");
        if (const std::string problem = loaded->validate(); !problem.empty()) engine::Log::error("characters: " + problem);
        return loaded;
    }();
    return data;
}

// A wheel whose file cannot be read is none at all, never an empty one that pays nothing.
std::shared_ptr<const WheelDataFile> StoreContent::wheel() {
    static const auto data = [] {
        std::string error;
        auto loaded = WheelDataFile::load((GameDataLoader::contentDirectory() / "wheel.json").string(), error);
        if (!loaded) {
            engine::Log::error("wheel: " + error + "; the wheel is not offered");
            return std::shared_ptr<const WheelDataFile>();
        }
        return std::make_shared<const WheelDataFile>(std::move(*loaded));
    }();
    return data;
}

}  // namespace game
