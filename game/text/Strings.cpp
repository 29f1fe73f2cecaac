// Strings tables: read with nlohmann's JSON reader; every fault names the file.
#include "game/text/Strings.hpp"

#include "engine/core/Log.hpp"
#include "game/run/ContentFile.hpp"
#include "game/run/GameDataLoader.hpp"

#include <nlohmann/json.hpp>


namespace game {

Strings& Strings::current() {
    static Strings strings = [] {
        Strings loaded;
        loaded.setLanguage(std::string(defaultLanguage));
        return loaded;
    }();
    return strings;
}

bool Strings::setLanguage(const std::string& language) {
    const bool plain = !language.empty() && language.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
    if (!plain) {
        engine::Log::warning("strings: no language named \"" + language + "\"");
        return false;
    }
    std::string error;
    if (!load(GameDataLoader::contentDirectory() / "strings" / (language + ".json"), error)) {
        engine::Log::warning("strings: " + error);
        return false;
    }
    language_ = language;
    return true;
}

bool Strings::load(const std::filesystem::path& file, std::string& error) {
    auto texts = ContentFile::load(file, error, [](const nlohmann::json& document) {
        if (!document.is_object()) throw ContentFile::Fault("not a JSON object of texts");
        std::map<std::string, std::string, std::less<>> read;
        for (const auto& [key, value] : document.items()) {
            if (!value.is_string()) throw ContentFile::Fault("\"" + key + "\" is not a text");
            read.emplace(key, value.get<std::string>());
        }
        return read;
    });
    if (!texts) return false;
    texts_ = std::move(*texts);
    missing_.clear();
    ++revision_;
    return true;
}

const std::string& Strings::text(std::string_view key) const {
    if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
    auto [entry, added] = missing_.emplace(key);
    if (added) engine::Log::warning("strings: no text for \"" + *entry + "\" in \"" + language_ + "\"");
    return *entry;
}

const std::string* Strings::keyOf(std::string_view words) const {
    for (const auto& [key, value] : texts_)
        if (value.data() == words.data() && value.size() == words.size()) return &key;
    return nullptr;
}

std::string Strings::format(std::string_view key,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> values) const {
    const std::string& pattern = text(key);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string::npos) {
            out.append(pattern, at, std::string::npos);
            break;
        }
        out.append(pattern, at, open - at);
        const std::size_t close = pattern.find('}', open);
        if (close == std::string::npos) {
            out.append(pattern, open, std::string::npos);
            break;
        }
        const std::string_view name(pattern.data() + open + 1, close - open - 1);
        bool filled = false;
        for (const auto& [placeholder, value] : values) {
            if (placeholder == name) {
                out.append(value);
                filled = true;
                break;
            }
        }
        if (!filled) out.append(pattern, open, close - open + 1);
        at = close + 1;
    }
    return out;
}

}  // namespace game
