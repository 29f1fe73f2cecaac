// Draws a text into RGBA pixels: lines split at '\n', each line's runs in visual order
// (TextRuns), Latin runs in Noto Sans and Arabic runs in Noto Sans Arabic (found through
// fontconfig) shaped by SDL_ttf's HarfBuzz in their direction, sprite tags as icons of the
// SpriteSheet at the line's height. The overlay uploads the result as a texture.
#pragma once

#include "app/text/SdlSurface.hpp"
#include "app/text/SpriteSheet.hpp"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace app {

enum class TextAlign { Left, Centre, Right };

struct TextStyle {
    int pixelSize = 24;
    SDL_Color color{255, 255, 255, 255};
    TextAlign align = TextAlign::Left;
    // Off: "<sprite=N>" is shown as typed.
    bool richText = true;
    // A line with no letters runs right to left (a right-to-left interface).
    bool rightToLeftDefault = false;
};

class TextRenderer {
public:
    // nullptr with a message when SDL_ttf cannot start or no font is found.
    static std::unique_ptr<TextRenderer> create(std::string& error);
    struct Key {
    private:
        friend class TextRenderer;
        Key() = default;
    };
    explicit TextRenderer(Key) {}
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // nullptr for an empty text or when a font fails (logged once per size).
    SurfacePtr render(std::string_view text, const TextStyle& style);
    // The box of a rendered text's visible pixels (alpha above a faint edge) inside it, as
    // {x, y, width, height}; all zero when nothing shows.
    static SDL_Rect inkBox(const SDL_Surface& surface);
    const SpriteSheet& spriteSheet() const { return sprites; }

private:
    struct FontDeleter {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    using Font = std::unique_ptr<TTF_Font, FontDeleter>;
    struct FontPair {
        Font latin;
        Font arabic;
    };

    FontPair* fonts(int pixelSize);
    static std::string drawable(TTF_Font* font, std::string_view text);
    SurfacePtr renderLine(std::string_view line, const TextStyle& style, FontPair& pair);

    std::string latinPath;
    std::string arabicPath;
    std::map<int, FontPair> bySize;
    SpriteSheet sprites;
    bool ttfStarted = false;
};

}  // namespace app
