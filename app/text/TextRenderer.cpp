// Runs are copied into the line without blending (they never overlap), so the line keeps the
// fonts' own alpha and the overlay can blend it once.
#include "app/text/TextRenderer.hpp"

#include "app/text/FontFinder.hpp"
#include "app/text/TextRuns.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Utf8.hpp"

#include <algorithm>
#include <vector>

namespace app {

// Turns a text into one RGBA surface, or nullptr when nothing in it can be drawn. create() starts
// SDL_ttf and picks the font files, falling back to the Latin one for Arabic, and an early return
// still cleans up through the destructor. render() takes a font pair for the size from fonts(),
// cuts the text at line breaks and stacks what renderLine() returns. renderLine() gets its runs
// already in visual order, passes the text of each through drawable() and places the pieces from
// left to right on a shared baseline. The font pairs are cached by size and shared by later calls.
std::unique_ptr<TextRenderer> TextRenderer::create(std::string& error) {
    auto renderer = std::make_unique<TextRenderer>(Key{});
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    renderer->ttfStarted = true;
    const FontFinder finder;
    renderer->latinPath = finder.find("Noto Sans");
    renderer->arabicPath = finder.find("Noto Sans Arabic");
    if (!finder.hasFamily("Noto Sans Arabic"))
        engine::Log::warning("text: Noto Sans Arabic is not installed; Arabic uses " + renderer->arabicPath);
    if (renderer->latinPath.empty()) {
        error = "fontconfig found no font";
        return nullptr;
    }
    if (renderer->arabicPath.empty()) renderer->arabicPath = renderer->latinPath;
    return renderer;
}

TextRenderer::~TextRenderer() {
    // The fonts have to close before TTF_Quit. Left to the member destructors they would close
    // after this body, when SDL_ttf is already shut down.
    bySize.clear();
    if (ttfStarted) TTF_Quit();
}

// Opens both fonts at a size on its first use and keeps them. The returned pointer stays valid as
// other sizes are added, because a std::map does not move its entries. Sizes outside 4 to 512
// share the entry of the nearest limit, so 2 uses the fonts of size 4.
TextRenderer::FontPair* TextRenderer::fonts(int pixelSize) {
    const int size = std::clamp(pixelSize, 4, 512);
    const auto found = bySize.find(size);
    // An entry without a Latin font marks a size that failed before, so it is neither tried nor
    // logged again.
    if (found != bySize.end()) return found->second.latin ? &found->second : nullptr;
    FontPair pair{Font(TTF_OpenFont(latinPath.c_str(), size)), Font(TTF_OpenFont(arabicPath.c_str(), size))};
    if (!pair.latin || !pair.arabic) {
        engine::Log::warning(std::string("text: cannot open the fonts at size ") + std::to_string(size) + ": " + TTF_GetError());
        // The empty pair is stored for failures of either font. A font that did open is closed
        // when pair goes out of scope.
        bySize.emplace(size, FontPair{});
        return nullptr;
    }
    TTF_SetFontHinting(pair.latin.get(), TTF_HINTING_LIGHT);
    TTF_SetFontHinting(pair.arabic.get(), TTF_HINTING_LIGHT);
    return &bySize.emplace(size, std::move(pair)).first->second;
}

namespace {

// Joiners, variation selectors, skin tones and tag characters that belong to the character
// before them; after a character no font here draws (an emoji), they go with it.
bool joinsPrevious(char32_t c) {
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

// No colour-emoji font is part of the game: a character the font cannot draw (emoji in a
// nickname, most often) shows as one small dot per character cluster instead of a box.
std::string TextRenderer::drawable(TTF_Font* font, std::string_view text) {
    const char* const dot = TTF_GlyphIsProvided32(font, 0x2022) ? "\u2022" : "*";
    std::string out;
    out.reserve(text.size());
    bool replacing = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = engine::utf8::decode(text, pos);
        // A thumbs-up emoji with a skin tone gives one dot: the thumb adds it and the tone is
        // skipped here. After a drawn character the same modifiers are passed on to the font.
        if (replacing && joinsPrevious(c)) continue;
        // Control characters below 0x20 and joining characters are exempt from the glyph test,
        // since a missing glyph for them should not become a dot.
        if (c >= 0x20 && !joinsPrevious(c) && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            // The flag stays set until a kept character clears it, so an emoji built from several
            // pictures with joiners still adds one dot.
            if (!replacing) out += dot;
            replacing = true;
            continue;
        }
        replacing = false;
        out.append(text.substr(start, pos - start));
    }
    return out;
}

SurfacePtr TextRenderer::renderLine(std::string_view line, const TextStyle& style, FontPair& pair) {
    // Both fonts count even when the line uses one of them, so lines of one text have equal height
    // and baseline whatever their script.
    const int height = std::max(TTF_FontHeight(pair.latin.get()), TTF_FontHeight(pair.arabic.get()));
    const int ascent = std::max(TTF_FontAscent(pair.latin.get()), TTF_FontAscent(pair.arabic.get()));
    struct Piece {
        SurfacePtr surface;
        SDL_Surface* sprite = nullptr;
        int width = 0;
        int top = 0;
    };
    std::vector<Piece> pieces;
    int width = 0;
    for (const TextRun& run : visualRuns(line, style.richText, style.rightToLeftDefault)) {
        Piece piece;
        if (run.sprite >= 0) {
            piece.sprite = sprites.sprite(run.sprite);
            // An unknown sprite index takes no room in the line.
            if (!piece.sprite) continue;
            piece.width = height;
        } else {
            TTF_Font* font = run.arabic ? pair.arabic.get() : pair.latin.get();
            // The font object is shared between runs and keeps its last settings, so direction and
            // script are set before each rendering. They are separate choices: digits in the
            // Arabic font can run left to right.
            TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(font, run.arabic ? "Arab" : "Latn");
            const std::string drawn = drawable(font, run.text);
            if (drawn.empty()) continue;
            SurfacePtr rendered(TTF_RenderUTF8_Blended(font, drawn.c_str(), style.color));
            if (!rendered) continue;
            // One known pixel format lets the later copies keep alpha unchanged and lets inkBox()
            // find it at a fixed byte.
            piece.surface = SurfacePtr(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!piece.surface) continue;
            piece.width = piece.surface->w;
            // Lowers the font with the smaller ascent onto the common baseline: with ascents of 26
            // and 30, the first starts 4 pixels down.
            piece.top = ascent - TTF_FontAscent(font);
        }
        width += piece.width;
        pieces.push_back(std::move(piece));
    }
    if (width == 0) return nullptr;
    SurfacePtr out = makeRgbaSurface(width, height);
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    int x = 0;
    for (Piece& piece : pieces) {
        if (piece.sprite) {
            // The icon fills most of the line, centred on it.
            const int side = height * 4 / 5;
            // For a line height of 40 the side is 32, which leaves 4 pixels around the icon in its
            // 40 by 40 cell.
            SDL_Rect target{x + (piece.width - side) / 2, (height - side) / 2, side, side};
            SDL_SetSurfaceBlendMode(piece.sprite, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(piece.sprite, nullptr, out.get(), &target);
        } else {
            // Blending a white pixel of alpha 128 onto the cleared line would store it as grey
            // 128, and it would be dimmed again on screen.
            SDL_SetSurfaceBlendMode(piece.surface.get(), SDL_BLENDMODE_NONE);
            SDL_Rect target{x, piece.top, piece.surface->w, piece.surface->h};
            SDL_BlitSurface(piece.surface.get(), nullptr, out.get(), &target);
        }
        x += piece.width;
    }
    return out;
}

SDL_Rect TextRenderer::inkBox(const SDL_Surface& surface) {
    // Rendered texts are RGBA32, alpha in the fourth byte of each pixel.
    int left = surface.w, right = -1, top = surface.h, bottom = -1;
    for (int y = 0; y < surface.h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond four
        // bytes a pixel.
        const auto* row = static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            if (row[x * 4 + 3] <= 40) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right is still -1 when no pixel passed the alpha test. Otherwise both edges are inclusive,
    // hence the + 1 below: columns 3 to 10 give a width of 8.
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SurfacePtr TextRenderer::render(std::string_view text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    FontPair* pair = fonts(style.pixelSize);
    if (!pair) return nullptr;
    std::vector<SurfacePtr> lines;
    const int lineHeight = std::max(TTF_FontLineSkip(pair->latin.get()), TTF_FontLineSkip(pair->arabic.get()));
    const int lastLineHeight = std::max(TTF_FontHeight(pair->latin.get()), TTF_FontHeight(pair->arabic.get()));
    int width = 0;
    std::size_t from = 0;
    // The test is <= so that a trailing line break still makes a last, empty line: "a\n" gives "a"
    // and "". Without a further break, end is the text size and from steps past it, which ends the
    // loop.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        SurfacePtr line = renderLine(text.substr(from, end - from), style, *pair);
        if (line) width = std::max(width, line->w);
        // Blank lines are kept as null surfaces so that they still take up their height.
        lines.push_back(std::move(line));
        from = end + 1;
    }
    if (width == 0) return nullptr;
    // The last line needs its full height rather than the line skip: three lines with a skip of 30
    // and a height of 34 make 60 + 34 = 94.
    const int height = lineHeight * static_cast<int>(lines.size() - 1) + lastLineHeight;
    SurfacePtr out = makeRgbaSurface(width, std::max(height, 1));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    int y = 0;
    for (const SurfacePtr& line : lines) {
        if (line) {
            int x = 0;
            // Lines are aligned within the widest line of this text, not within an outer box.
            if (style.align == TextAlign::Centre) x = (width - line->w) / 2;
            if (style.align == TextAlign::Right) x = width - line->w;
            SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
            SDL_Rect target{x, y, line->w, line->h};
            SDL_BlitSurface(line.get(), nullptr, out.get(), &target);
        }
        y += lineHeight;
    }
    return out;
}

}  // namespace app
