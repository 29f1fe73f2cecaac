// A folder opens as a stream and throws at its first read; a pipe would hold the start up for
// good; so the kind of file is looked at before anything opens it.
#include "game/run/ContentFile.hpp"

#include "game/run/DataNumbers.hpp"

#include <fstream>
#include <string_view>

namespace game {
namespace {

// The library's words without its error number: " at line 3, column 7: syntax error ...", or
// ": number overflow ..." for a fault it cannot place.
std::string whereParsingStopped(const nlohmann::json::exception& e) {
    std::string_view words = e.what();
    if (const std::size_t end = words.find("] "); words.starts_with('[') && end != std::string_view::npos)
        words.remove_prefix(end + 2);
    constexpr std::string_view lead = "parse error";
    if (words.starts_with(lead)) return std::string(words.substr(lead.size()));
    return ": " + std::string(words);
}

}  // namespace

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
        document = nlohmann::json::parse(in);
    } catch (const std::ios_base::failure&) {
        error = file.string() + ": cannot read the file";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": not valid JSON" + whereParsingStopped(e);
        return std::nullopt;
    }
    if (const std::string fault = DataNumbers::findOutOfRange(document); !fault.empty()) {
        error = file.string() + ": " + fault;
        return std::nullopt;
    }
    return document;
}

}  // namespace game
