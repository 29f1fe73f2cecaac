// Members are merged by kind: numbers by the larger, arrays by the union in the order first
// seen, anything else by the newer value, which the verify command then reads as the game does.
#include "server/storage/ProgressCeiling.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace server {

namespace {

using json = nlohmann::json;

json objectOf(const std::string& text) {
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

} // namespace

std::string ProgressCeiling::raised(const std::string& ceiling, const std::string& progress, std::size_t longest) {
    json merged = objectOf(ceiling);
    const json saved = objectOf(progress);
    for (const auto& [name, value] : saved.items()) {
        const auto held = merged.find(name);
        if (held == merged.end()) {
            merged[name] = value;
        } else if (held->is_number() && value.is_number()) {
            if (*held < value) *held = value;
        } else if (held->is_array() && value.is_array()) {
            for (const json& item : value) {
                if (std::find(held->begin(), held->end(), item) == held->end()) held->push_back(item);
            }
        } else {
            *held = value;
        }
    }
    std::string text = merged.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > longest && !ceiling.empty()) return ceiling;
    return text;
}

} // namespace server
