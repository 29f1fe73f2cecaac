// Finds font files on the system through fontconfig, by family and language ("Noto Sans",
// "Noto Sans Arabic"). The text renderer asks it once per font at start-up.
#pragma once

#include <string>

namespace app {

class FontFinder {
public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The file of the best match for a fontconfig pattern such as "Noto Sans Arabic:bold", or
    // an empty string when fontconfig has nothing at all.
    std::string find(const std::string& pattern) const;
    // True when the best match's family is the one asked for (no silent substitute).
    bool hasFamily(const std::string& family) const;

private:
    bool ready = false;
};

}  // namespace app
