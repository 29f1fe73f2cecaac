// One designer file of content/ read as a JSON document, the same way for every loader (game,
// levels, catalogues, the wheel, the strings tables): the file is checked before it is opened
// and every fault comes back as a message that names it, never as an exception or a wait.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace game {

class ContentFile {
public:
    // What a loader's reader throws for a field the document holds but the game cannot take.
    class Fault : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The document of `file`: only a regular file is opened (a folder, a pipe or a device in
    // its place is refused), it must parse whole, and every number in it must fit in 32 bits.
    // A document that does not parse is reported with the line and column where it stops.
    static std::optional<nlohmann::json> read(const std::filesystem::path& file, std::string& error);

    // What `read` makes of the document of `file`. A missing field, a value of the wrong type
    // (the JSON library's words) or a Fault comes back in `error` after the file's name, so each
    // loader writes only its own fields and their checks.
    template <class Reader>
    static auto load(const std::filesystem::path& file, std::string& error, Reader&& reader)
        -> std::optional<std::invoke_result_t<Reader&, const nlohmann::json&>> {
        const std::optional<nlohmann::json> document = read(file, error);
        if (!document) return std::nullopt;
        try {
            return reader(*document);
        } catch (const nlohmann::json::exception& e) {
            error = file.string() + ": " + e.what();
        } catch (const Fault& fault) {
            error = file.string() + ": " + fault.what();
        }
        return std::nullopt;
    }
};

}  // namespace game
