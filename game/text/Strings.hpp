// The texts a player reads, one table per language (content/strings/<language>.json, a flat
// object of key → text), looked up by key. Menus, panels and screens ask it for every text they
// show; numbers and sprite tags are put into the texts' {name} placeholders by the callers.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace game {

class Strings {
public:
    static constexpr std::string_view defaultLanguage = "en";

    // The table the game shows, loaded from the content folder on first use.
    static Strings& current();

    // Replaces the table with the one of that language; a missing or broken file is one log
    // line and keeps the table that was there.
    bool setLanguage(const std::string& language);
    bool load(const std::filesystem::path& file, std::string& error);

    const std::string& language() const { return language_; }
    // Raised at every change of table, so a shown panel knows to lay its texts out again.
    unsigned revision() const { return revision_; }

    // The text of a key; a key the table lacks shows as itself (and is logged once), so a
    // missing text is visible without stopping anything.
    const std::string& text(std::string_view key) const;
    // The text with each {name} replaced by its value; unknown placeholders stay as written.
    std::string format(std::string_view key,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> values) const;

    // The key whose text this is, when `words` is the table's own copy of it (the reference
    // text() gives), else nullptr: builders hand the kit that reference, and the kit learns
    // which key to read again when the language changes.
    const std::string* keyOf(std::string_view words) const;

    const std::map<std::string, std::string, std::less<>>& entries() const { return texts_; }

private:
    std::map<std::string, std::string, std::less<>> texts_;
    mutable std::set<std::string, std::less<>> missing_;
    std::string language_;
    unsigned revision_ = 0;
};

}  // namespace game
