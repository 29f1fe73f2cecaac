// What the headless runner dumps: each subsystem adds a named section that writes its
// observable state as JSON. Sections are removed by the token their owner keeps.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class StateReport {
public:
    using Writer = std::function<nlohmann::json()>;

    std::uint64_t add(std::string section, Writer writer);
    void remove(std::uint64_t token);
    // Sections in the order they were added; a later section of the same name replaces one.
    nlohmann::json collect() const;

private:
    struct Entry {
        std::uint64_t token;
        std::string section;
        Writer writer;
    };
    std::vector<Entry> entries;
    std::uint64_t nextToken = 1;
};

}  // namespace engine
