// fontconfig patterns are owned here for the length of one lookup each.
#include "app/text/FontFinder.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace app {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern match(const std::string& text) {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
    if (!pattern) return nullptr;
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

}  // namespace

FontFinder::FontFinder() : ready(FcInit() == FcTrue) {}

// FcFini is left out on purpose: other libraries in the process (SDL, GTK dialogs) may still
// hold fontconfig objects, and fontconfig asserts when finalised under them.
FontFinder::~FontFinder() = default;

std::string FontFinder::find(const std::string& pattern) const {
    if (!ready) return {};
    const Pattern found = match(pattern);
    if (!found) return {};
    FcChar8* file = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

bool FontFinder::hasFamily(const std::string& family) const {
    if (!ready) return false;
    const Pattern found = match(family);
    if (!found) return false;
    FcChar8* name = nullptr;
    return FcPatternGetString(found.get(), FC_FAMILY, 0, &name) == FcResultMatch && name &&
           family == reinterpret_cast<const char*>(name);
}

}  // namespace app
