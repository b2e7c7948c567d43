#pragma once
// Text drawn with the system's DejaVu Sans: fonts by pixel size, UTF-8 text rendered into
// textures of white with coverage in alpha (the drawer applies the colour), and text in the world.

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture2D;

class Fonts {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Starts the font library. A font file that is missing gives one logged error when it is
    // first needed; text in it then draws nothing.
    static bool Init();
    // The font at that pixel size (clamped to 1..1024), opened once; nullptr when unavailable.
    static TTF_Font* Get(int pixelSize, bool bold);
    static void Shutdown();
    // Other font files (tests); closes the fonts open so far.
    static void SetFontPaths(const std::string& regular, const std::string& bold);
};

// nullptr for empty text or when the font is unavailable. Lines break at '\n', and also to fit
// wrapWidthPixels when it is positive. Row 0 of the texture is the bottom row, as everywhere.
std::shared_ptr<Texture2D> RenderText(std::string_view utf8, int pixelSize, bool bold, int wrapWidthPixels = 0);
// The size RenderText would give without wrapping: the widest line by the lines' height.
glm::ivec2 MeasureText(std::string_view utf8, int pixelSize, bool bold);

// Text in the world: a quad of the rendered text's size / pixelsPerUnit around the pivot.
// The text is rendered again only when text, fontSize or bold change.
class TextRenderer : public Renderer {
public:
    std::string text;
    int fontSize = 48;  // pixels
    bool bold = false;
    Color color;
    float pixelsPerUnit = 100;
    glm::vec2 pivot{0.5f, 0.5f};

    void Draw(DrawContext& context) override;
    // The texture for the current text (rendered now if it changed); nullptr when nothing shows.
    const std::shared_ptr<Texture2D>& Texture();
    // The quad's size in world units.
    glm::vec2 WorldSize();

private:
    std::shared_ptr<Texture2D> texture;
    std::string renderedText;
    int renderedSize = 0;
    bool renderedBold = false;
    bool rendered = false;
};

}  // namespace engine
