// One designer file of content/ read as a JSON document, the same way for every loader (game,
// levels, catalogues, the wheel, the strings tables): the file is checked before it is opened
// and every fault comes back as a message that names it, never as an exception or a wait.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace game {

class ContentFile {
public:
    // The document of `file`: only a regular file is opened (a folder, a pipe or a device in
    // its place is refused), it must parse whole, and every number in it must fit in 32 bits.
    static std::optional<nlohmann::json> read(const std::filesystem::path& file, std::string& error);
};

}  // namespace game
