/*
 * Opens fonts on demand, renders UTF-8 text into textures and draws those textures as quads in the
 * world. The Fonts calls share one state: open fonts cached by size and weight, and a flag for
 * each file that failed to open. RenderText and MeasureText fetch their font from it, and
 * TextRenderer keeps its last texture until an input changes. Shutdown and SetFontPaths close the
 * cached fonts, so a pointer from Get must not be kept across them.
 */
#include "engine/gfx/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "engine/gfx/draw_context.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

struct FontState {
    bool started = false;
    std::string paths[2] = {Fonts::kRegularPath, Fonts::kBoldPath};
    bool missing[2] = {false, false};  // logged once, then never tried again
    std::map<std::pair<int, bool>, TTF_Font*> open;
};
FontState& S() {
    static FontState s;
    return s;
}

void CloseAll(FontState& s) {
    for (auto& [key, font] : s.open)
        if (font) TTF_CloseFont(font);
    s.open.clear();
}

}  // namespace

bool Fonts::Init() {
    auto& s = S();
    if (s.started) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("Could not start the font library: ") + TTF_GetError());
        return false;
    }
    s.started = true;
    return true;
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    auto& s = S();
    // A failed start leaves started false, so the next Get tries again.
    if (!s.started && !Init()) return nullptr;
    const int index = bold ? 1 : 0;
    if (s.missing[index]) return nullptr;
    // Clamped before the key is made, so sizes 0 and -5 share the entry of size 1.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(s.paths[index].c_str(), pixelSize);
    if (!font) {
        // One failure turns the file off at every size, until SetFontPaths or Shutdown clears the
        // flag.
        s.missing[index] = true;
        Log::Error("Could not open the font '" + Log::Escape(s.paths[index]) + "': " + Log::Escape(TTF_GetError()) +
                   "; text in it will not be drawn");
        return nullptr;
    }
    s.open[key] = font;
    return font;
}

void Fonts::Shutdown() {
    auto& s = S();
    // Fonts have to be closed while the library is still running, hence before TTF_Quit.
    CloseAll(s);
    if (s.started) TTF_Quit();
    s.started = false;
    s.missing[0] = s.missing[1] = false;
}

void Fonts::SetFontPaths(const std::string& regular, const std::string& bold) {
    auto& s = S();
    // The cache key holds no path, so fonts from the old files would otherwise still be returned.
    CloseAll(s);
    s.paths[0] = regular;
    s.paths[1] = bold;
    s.missing[0] = s.missing[1] = false;
}

std::shared_ptr<Texture2D> RenderText(std::string_view utf8, int pixelSize, bool bold, int wrapWidthPixels) {
    if (utf8.empty()) return nullptr;
    TTF_Font* font = Fonts::Get(pixelSize, bold);
    if (!font) return nullptr;
    const std::string text(utf8);  // the library wants a terminated string
    const SDL_Color white{255, 255, 255, 255};
    // Only the wrapping call breaks at '\n'; a wrap width of 0 makes it break there and nowhere
    // else.
    const bool multiline = wrapWidthPixels > 0 || text.find('\n') != std::string::npos;
    SDL_Surface* surface = multiline
                               ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                                static_cast<Uint32>(std::max(wrapWidthPixels, 0)))
                               : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!surface) return nullptr;  // text of no width (only line breaks, say)
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, which the plain row copy
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        Log::Error(std::string("Could not convert rendered text: ") + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    // The surface has its top row first and the texture its bottom row, so with 3 rows source row
    // 0 goes to row 2. Rows are copied one by one because pitch may exceed the width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->Data() + static_cast<size_t>(rgba->h - 1 - y) * row,
                    source + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->name = "Text";
    texture->Apply();
    return texture;
}

glm::ivec2 MeasureText(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) return {0, 0};
    TTF_Font* font = Fonts::Get(pixelSize, bold);
    if (!font) return {0, 0};
    int widest = 0;
    int lines = 0;
    std::string line;
    size_t start = 0;
    // With <= the empty line after a final '\n' is counted too: "a\n" gives 2 lines.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        line.assign(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    const int height = lines == 1 ? TTF_FontHeight(font) : lines * TTF_FontLineSkip(font);
    return {widest, height};
}

// ---- TextRenderer

const std::shared_ptr<Texture2D>& TextRenderer::Texture() {
    // A null result is remembered as well, so text that could not be rendered is not tried again
    // each frame, only when an input changes.
    if (!rendered || text != renderedText || fontSize != renderedSize || bold != renderedBold) {
        texture = RenderText(text, fontSize, bold);
        renderedText = text;
        renderedSize = fontSize;
        renderedBold = bold;
        rendered = true;
    }
    return texture;
}

glm::vec2 TextRenderer::WorldSize() {
    const auto& t = Texture();
    if (!t || !(pixelsPerUnit > 0)) return glm::vec2(0.0f);
    return glm::vec2(t->width(), t->height()) / pixelsPerUnit;
}

void TextRenderer::Draw(DrawContext& context) {
    if (!node) return;
    const glm::vec2 size = WorldSize();
    // A missing texture gives size zero and ends here. WorldSize has also just refreshed texture,
    // which the quad below uses directly.
    if (size.x <= 0 || size.y <= 0) return;
    // A 200 x 50 texture at 100 pixels per unit has size (2, 0.5); a centred pivot puts the
    // corners at (-1, -0.25) and (1, 0.25).
    const glm::vec2 min = -pivot * size;
    context.DrawQuad(node->LocalToWorld(), min, min + size, texture.get(), {0, 0, 1, 1}, color);
}

}  // namespace engine
