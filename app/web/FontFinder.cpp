// The fonts of the web build come inside its data file, under /fonts: Noto Sans for Latin
// text and Noto Sans Arabic; a pattern names its family first, as fontconfig's do.
#include "app/text/FontFinder.hpp"

#include <filesystem>

namespace app {

namespace {

std::string familyOf(const std::string& pattern) { return pattern.substr(0, pattern.find(':')); }

std::string fileOf(const std::string& family) {
    return family == "Noto Sans Arabic" ? "/fonts/NotoSansArabic-Regular.ttf" : "/fonts/NotoSans-Regular.ttf";
}

}  // namespace

FontFinder::FontFinder() : ready(std::filesystem::exists(fileOf("Noto Sans"))) {}

FontFinder::~FontFinder() = default;

std::string FontFinder::find(const std::string& pattern) const {
    if (!ready) return {};
    const std::string file = fileOf(familyOf(pattern));
    return std::filesystem::exists(file) ? file : fileOf("Noto Sans");
}

bool FontFinder::hasFamily(const std::string& family) const {
    return ready && (family == "Noto Sans" || family == "Noto Sans Arabic") && std::filesystem::exists(fileOf(family));
}

}  // namespace app
