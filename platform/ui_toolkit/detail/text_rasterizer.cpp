/*
 * Renders strings into white textures whose alpha holds the glyph shapes. RasterizeText takes a
 * font from a process-wide cache, renders the fill and, if asked, a second outlined copy, then
 * copies both into textures of equal size so they can be drawn over each other. The cache starts
 * SDL_ttf and opens each face on demand; after one failure it stays failed, and callers get empty
 * results. MeasureText shares the same cached fonts, so its sizes come from the face that draws.
 */
#include "platform/ui_toolkit/detail/text_rasterizer.h"

#include "platform/base/data_folder.h"
#include "platform/base/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

namespace game {
namespace {

constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu";

// Owns the open fonts until the process ends. Callers borrow the pointers and must not close them.
class FontCache {
 public:
  ~FontCache() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  }

  TTF_Font* Get(int size, bool bold, int outline) {
    // A failure is permanent for every size and style, which keeps a missing font from being
    // looked up and logged again on each call.
    if (failed_) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      Fail(std::string("could not start SDL_ttf: ") + TTF_GetError());
      return nullptr;
    }
    // The outline is part of the key because TTF_SetFontOutline changes the font object itself:
    // sharing one between fill and outline would make the plain text come out outlined.
    const auto key = std::make_tuple(size, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string path = FontPath(bold);
    if (path.empty()) {
      Fail(std::string("font not found: ") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") + " in " +
           DataFolder::Directory() + " or " + SYSTEM_FONT_DIR);
      return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
      Fail("could not open the font " + path + ": " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
  }

 private:
  static std::string FontPath(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const std::string path = DataFolder::PathOf(file);
    if (std::filesystem::exists(path)) return path;
    // A data folder set by a test holds no fonts; the system's copy draws the same glyphs.
    const std::string system = std::string(SYSTEM_FONT_DIR) + "/" + file;
    if (std::filesystem::exists(system)) return system;
    return {};
  }
  void Fail(const std::string& message) {
    failed_ = true;
    Log::Error(message);
  }

  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
  bool failed_ = false;
};

FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

// Gives a new surface that the caller must free, or null on failure. Text with neither a wrap
// width nor a newline takes the single-line path.
SDL_Surface* Render(TTF_Font* font, const TextRasterRequest& request, int wrapWidth) {
  const SDL_Color white{255, 255, 255, 255};
  if (wrapWidth > 0 || request.text.find('\n') != std::string::npos) {
    const float h = HorizontalFraction(request.alignment);
    // The alignment is state on the cached font, left over from the last request that used it, so
    // it is set again before each wrapped render.
    TTF_SetFontWrappedAlign(
        font, h < 0.25f ? TTF_WRAPPED_ALIGN_LEFT : (h > 0.75f ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER));
    return TTF_RenderUTF8_Blended_Wrapped(font, request.text.c_str(), white,
                                          static_cast<Uint32>(std::max(0, wrapWidth)));
  }
  return TTF_RenderUTF8_Blended(font, request.text.c_str(), white);
}

/// Copies SURFACE into a texture at (X, Y), keeping only its alpha under white.
void CopyMask(SDL_Surface* surface, Texture2D& texture, int x, int y) {
  // RGBA32 fixes the byte order as R, G, B, A on any machine, so offset 3 of each pixel read below
  // is its alpha.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= texture.height()) continue;
    // Rows are stepped by pitch, since SDL may pad them beyond 4 * w bytes.
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
    for (int col = 0; col < rgba->w; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= texture.width()) continue;
      std::uint8_t* dst = texture.Pixel(tx, ty);
      dst[0] = dst[1] = dst[2] = 255;
      // Taking the larger alpha means a copy never erases coverage already in the texture.
      dst[3] = std::max(dst[3], src[col * 4 + 3]);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

/// A transparent white texture, so filtering at glyph edges never blends towards black.
std::shared_ptr<Texture2D> WhiteTexture(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  std::uint8_t* p = texture->data();
  // Only the colour bytes are written. Alpha stays as the constructor left it, and the maximum in
  // CopyMask counts on it starting at 0.
  for (int i = 0; i < texture->width() * texture->height(); ++i, p += 4) p[0] = p[1] = p[2] = 255;
  return texture;
}

}  // namespace

RasterizedText RasterizeText(const TextRasterRequest& request) {
  RasterizedText result;
  if (request.text.empty() || request.fontSize <= 0) return result;
  TTF_Font* font = Fonts().Get(request.fontSize, request.bold, 0);
  if (!font) return result;
  SDL_Surface* fill = Render(font, request, request.wrapWidth);
  if (!fill) return result;
  const int margin = std::max(0, request.outline);
  SDL_Surface* outline = nullptr;
  if (margin > 0) {
    if (TTF_Font* outlined = Fonts().Get(request.fontSize, request.bold, margin)) {
      // The outline widens the text by the margin on both sides, so the wrap limit grows with it:
      // 300 becomes 308 for a margin of 4. An unlimited width stays 0.
      outline = Render(outlined, request, request.wrapWidth > 0 ? request.wrapWidth + 2 * margin : 0);
    }
  }
  // Both textures share this size. A 100 x 40 fill with a margin of 3 needs at least 106 x 46,
  // while result.width and height stay 100 and 40. Without an outline surface the fill still keeps
  // its margin.
  const int width = std::max(fill->w + 2 * margin, outline ? outline->w : 0);
  const int height = std::max(fill->h + 2 * margin, outline ? outline->h : 0);
  result.width = fill->w;
  result.height = fill->h;
  result.margin = margin;
  result.fill = WhiteTexture(width, height);
  CopyMask(fill, *result.fill, margin, margin);
  if (outline) {
    result.outline = WhiteTexture(width, height);
    // Goes to the corner without an inset, because the outlined render already includes its
    // border; the fill at (margin, margin) then lands in its middle.
    CopyMask(outline, *result.outline, 0, 0);
    SDL_FreeSurface(outline);
  }
  SDL_FreeSurface(fill);
  return result;
}

Vector2 MeasureText(const std::string& text, int fontSize, bool bold) {
  TTF_Font* font = Fonts().Get(fontSize, bold, 0);
  if (!font || text.empty()) return {};
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace game
