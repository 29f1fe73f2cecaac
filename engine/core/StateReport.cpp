// Sections stay in the order they were added, so two dumps of the same run compare equal.
#include "engine/core/StateReport.hpp"

#include <algorithm>

namespace engine {

std::uint64_t StateReport::add(std::string section, Writer writer) {
    const std::uint64_t token = nextToken++;
    entries.push_back(Entry{token, std::move(section), std::move(writer)});
    return token;
}

void StateReport::remove(std::uint64_t token) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.token == token; }),
                  entries.end());
}

nlohmann::json StateReport::collect() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& e : entries) out[e.section] = e.writer ? e.writer() : nlohmann::json();
    return out;
}

}  // namespace engine
