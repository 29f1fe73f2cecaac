// A folder opens as a stream and throws at its first read; a pipe would hold the start up for
// good; so the kind of file is looked at before anything opens it.
#include "game/run/ContentFile.hpp"

#include "game/run/DataNumbers.hpp"

#include <fstream>

namespace game {

std::optional<nlohmann::json> ContentFile::read(const std::filesystem::path& file, std::string& error) {
    std::error_code kind;
    const std::filesystem::file_status status = std::filesystem::status(file, kind);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return std::nullopt;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in, nullptr, false);
    } catch (const std::ios_base::failure&) {
        error = file.string() + ": cannot read the file";
        return std::nullopt;
    }
    if (document.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return std::nullopt;
    }
    if (const std::string fault = DataNumbers::findOutOfRange(document); !fault.empty()) {
        error = file.string() + ": " + fault;
        return std::nullopt;
    }
    return document;
}

}  // namespace game
