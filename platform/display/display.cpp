/*
 * Draws the game's frames through SDL and turns SDL's events into the game's input. A drawn frame
 * clears the picture, sorts the enabled renderers, and lets them and then the canvases hand
 * triangles to one batching sink, which fetches GPU copies of textures from a shared cache and
 * flushes whenever the texture or blend mode changes. Everything is drawn at the reference size of
 * Screen: with a window it goes to a target texture that is then scaled into a letterbox, headless
 * it goes straight to a surface. The count of drawn frames ages the cached textures, and captures
 * read the finished picture back.
 */
#include "platform/display/display.h"

#include "platform/base/log.h"
#include "platform/display/pointer_translator.h"
#include "platform/render/camera.h"
#include "platform/render/image_file.h"
#include "platform/render/render_geometry.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "util/color.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace game {
namespace {

/// Frames a mirrored texture may go unused before its GPU copy is released.
inline constexpr int MIRROR_IDLE_FRAMES = 300;

Uint8 ToByte(float channel) { return UnitToByte(channel); }

/// GPU copies of the CPU textures. A copy is refreshed from the dirty
/// rectangle when the texture's version moves, so carving a hole uploads only
/// the carved area.
class TextureMirrors {
 public:
  // The defaults of 8192 stay in force when the query fails or the renderer reports no limit (0).
  explicit TextureMirrors(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      maxWidth_ = info.max_texture_width > 0 ? info.max_texture_width : maxWidth_;
      maxHeight_ = info.max_texture_height > 0 ? info.max_texture_height : maxHeight_;
    }
  }
  ~TextureMirrors() { Clear(); }

  // Has to run while the renderer still exists, because the textures belong to it; Impl's
  // destructor therefore drops the mirrors first.
  void Clear() {
    for (auto& [key, mirror] : mirrors_) SDL_DestroyTexture(mirror.texture);
    mirrors_.clear();
  }

  // Looks the copy up by address, creates or refreshes it, and stamps it with FRAME so that Sweep
  // keeps it. A null result means the texture is too large or could not be created, and
  // AddTriangles then drops the geometry.
  SDL_Texture* Get(const std::shared_ptr<Texture2D>& source, int frame) {
    Texture2D* key = source.get();
    auto it = mirrors_.find(key);
    // The same address may be a new texture once the old one was released.
    if (it != mirrors_.end() && it->second.source.lock() != source) {
      SDL_DestroyTexture(it->second.texture);
      mirrors_.erase(it);
      it = mirrors_.end();
    }
    if (it == mirrors_.end()) {
      if (source->width() > maxWidth_ || source->height() > maxHeight_) {
        if (!warnedTooLarge_) {
          Log::Warning("a texture of " + std::to_string(source->width()) + " x " + std::to_string(source->height()) +
                       " exceeds the renderer's limit and is not drawn");
          warnedTooLarge_ = true;
        }
        return nullptr;
      }
      SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               source->width(), source->height());
      if (!texture) {
        Log::Error(std::string("could not create a texture: ") + SDL_GetError());
        return nullptr;
      }
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_UpdateTexture(texture, nullptr, source->data(), source->width() * 4);
      // The whole picture has just been uploaded, so the pending dirty rectangle is taken here;
      // otherwise the next change would upload that area again.
      source->TakeDirty();
      // Recorded as the opposite filter so the one wanted is applied below.
      Mirror mirror{source, texture, source->version(), frame, !source->smooth};
      it = mirrors_.emplace(key, mirror).first;
    }
    Mirror& mirror = it->second;
    mirror.lastUsed = frame;
    if (mirror.version != source->version()) {
      PixelRect dirty = source->TakeDirty();
      // A version that moved without a dirty rectangle gives no hint of what changed, so the whole
      // picture is sent.
      if (dirty.empty()) dirty = {0, 0, source->width(), source->height()};
      const SDL_Rect rect{dirty.x, dirty.y, dirty.width, dirty.height};
      // The source pointer starts at the rectangle's first pixel, but the pitch stays that of a
      // full row of the picture, 4 bytes a pixel, so that each step lands on the same column one
      // row on.
      SDL_UpdateTexture(mirror.texture, &rect, source->Pixel(dirty.x, dirty.y), source->width() * 4);
      mirror.version = source->version();
    }
    // Compared apart from the version, because the filter is a plain field of the texture that can
    // be switched without its pixels changing.
    if (mirror.smooth != source->smooth) {
      SDL_SetTextureScaleMode(mirror.texture, source->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      mirror.smooth = source->smooth;
    }
    return mirror.texture;
  }

  /// Releases the copies of textures that are gone or long unused.
  void Sweep(int frame) {
    // A copy last used in frame 10 is 290 frames old at frame 300 and stays; at the sweep of frame
    // 360 it is 350 old and goes. Erasing hands back the next iterator, so the loop advances only
    // when it keeps an entry.
    for (auto it = mirrors_.begin(); it != mirrors_.end();) {
      if (it->second.source.expired() || frame - it->second.lastUsed > MIRROR_IDLE_FRAMES) {
        SDL_DestroyTexture(it->second.texture);
        it = mirrors_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  // The weak pointer lets the game's texture die while its copy is still cached, and tells a new
  // texture at a reused address from the old one.
  struct Mirror {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture;
    std::uint64_t version;
    int lastUsed;
    bool smooth;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const Texture2D*, Mirror> mirrors_;
  int maxWidth_ = 8192;
  int maxHeight_ = 8192;
  // One warning serves for all oversized textures, as Get would otherwise log in every frame that
  // draws one.
  bool warnedTooLarge_ = false;
};

/// Collects consecutive triangles that share a texture into one SDL_RenderGeometry call.
class BatchSink final : public GeometrySink {
 public:
  BatchSink(SDL_Renderer* renderer, TextureMirrors& mirrors) : renderer_(renderer), mirrors_(mirrors) {
    // Room for a busy batch from the start (a blast's burst of particles at the screen's edge, clipped), so that
    // the first busier frame of a level does not grow them in the middle of an explosion.
    vertices_.reserve(BATCH_VERTICES);
    // A quad has four vertices and six indices, hence one and a half indices for each vertex:
    // 12288 for 8192.
    indices_.reserve(BATCH_VERTICES * 3 / 2);
    SDL_RendererInfo info;
    // Only the software rasteriser has the size limit that Fits checks; other renderers take
    // triangles of any size.
    softwareLimits_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }

  void BeginFrame(int frame) { frame_ = frame; }

  // Flush draws the queue with the current blend_, so the triangles already queued must go out
  // before the mode changes.
  void SetBlendMode(BlendMode mode) override {
    const SDL_BlendMode wanted = mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (wanted == blend_) return;
    Flush();
    blend_ = wanted;
  }

  // Without indices, each three vertices in a row form a triangle. A null texture means plain
  // vertex colours. An axis-aligned quad goes out at once through TryCopy; everything else is
  // queued until the texture or blend mode changes or Flush is called.
  void AddTriangles(const std::shared_ptr<Texture2D>& texture, std::span<const RenderVertex> vertices,
                    std::span<const int> indices) override {
    if (vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
      sdlTexture = mirrors_.Get(texture, frame_);
      if (!sdlTexture) return;
    }
    if (TryCopy(texture.get(), sdlTexture, vertices, indices)) return;
    // Flush draws with texture_, so it has to run before the new texture is stored. Consecutive
    // calls with the same texture skip it and share one draw call.
    if (sdlTexture != texture_) Flush();
    texture_ = sdlTexture;
    textureExtent_ = texture ? static_cast<float>(std::max(texture->width(), texture->height())) : 0.0f;
    // The caller's indices count from 0 within this call, so they are shifted past the vertices
    // already queued: with 8 queued, index 2 becomes 10. It is read after the flush above, which
    // may have emptied the queue.
    const int base = static_cast<int>(vertices_.size());
    const float height = static_cast<float>(Screen::height());
    // Texture coordinates stay half a texel inside the edges: SDL's software
    // rasteriser reads one texel past the end at exactly 1.0.
    const float insetU = texture ? 0.5f / texture->width() : 0.0f;
    const float insetV = texture ? 0.5f / texture->height() : 0.0f;
    for (const RenderVertex& v : vertices) {
      SDL_Vertex out;
      // Screen pixels count from the bottom; SDL's from the top.
      out.position = {v.position.x, height - v.position.y};
      out.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
      out.tex_coord = {std::clamp(v.uv.x, insetU, 1.0f - insetU), std::clamp(v.uv.y, insetV, 1.0f - insetV)};
      vertices_.push_back(out);
    }
    const int count = static_cast<int>(vertices.size());
    // Leftover corners that make no whole triangle are ignored: 7 vertices without indices give 6
    // corners, two triangles.
    const std::size_t corners =
        indices.empty() ? vertices.size() - vertices.size() % 3 : indices.size() - indices.size() % 3;
    for (std::size_t i = 0; i < corners; i += 3) {
      int a = static_cast<int>(i), b = a + 1, c = a + 2;
      if (!indices.empty()) {
        a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // An index outside this call's vertices would pick up another shape's corner or read past
        // the queue, so the triangle is skipped.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      }
      AddTriangle(base + a, base + b, base + c);
    }
  }

  /// Draws an unrotated quad as a rectangle copy: SDL's blitters fill it many
  /// times faster than its triangle rasteriser, which matters for the full
  /// screen layers drawn headless. Answers false for any other geometry.
  bool TryCopy(const Texture2D* texture, SDL_Texture* sdlTexture, std::span<const RenderVertex> v,
               std::span<const int> indices) {
    // The tests below expect corners 0 and 1 on one vertical side and 2 and 3 on the other, with 0
    // and 3 sharing one height and 1 and 2 the other. A true answer means the quad is dealt with,
    // even if nothing of it shows.
    static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4 || indices.size() != 6 || !std::equal(indices.begin(), indices.end(), QUAD)) return false;
    constexpr float EPS = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) < EPS; };
    if (!same(v[0].position.x, v[1].position.x) || !same(v[2].position.x, v[3].position.x) ||
        !same(v[0].position.y, v[3].position.y) || !same(v[1].position.y, v[2].position.y)) {
      return false;
    }
    if (!same(v[0].uv.x, v[1].uv.x) || !same(v[2].uv.x, v[3].uv.x) || !same(v[0].uv.y, v[3].uv.y) ||
        !same(v[1].uv.y, v[2].uv.y)) {
      return false;
    }
    // A rectangle copy takes a single tint, so a quad with a colour gradient has to go through the
    // triangles.
    for (int i = 1; i < 4; ++i) {
      if (!(v[i].color == v[0].color)) return false;
    }
    // Edges snap to whole pixels, so neighbouring pieces (the cells of a sliced
    // image) share their edges exactly instead of leaving a gap between them.
    const float left = std::round(std::min(v[0].position.x, v[3].position.x));
    const float right = std::round(std::max(v[0].position.x, v[3].position.x));
    const float bottom = std::round(std::min(v[0].position.y, v[1].position.y));
    const float top = std::round(std::max(v[0].position.y, v[1].position.y));
    // A quad that rounds to no width or height is finished here: edges at 10.1 and 10.4 both
    // become 10 and cover no pixel.
    if (right <= left || top <= bottom) return true;
    const float height = static_cast<float>(Screen::height());
    // The copy is issued at once, so the triangles queued earlier must be drawn first or they
    // would land on top of it.
    Flush();
    const Color& c = v[0].color;
    if (right <= 0 || left >= Screen::width() || top <= 0 || bottom >= height || c.a <= 0.0f) return true;
    // Screen rows count upwards and SDL's downwards, so the rectangle starts at its top edge:
    // bottom 100 and top 300 on a screen 1000 high give y 700 and height 200.
    const SDL_FRect dst{left, height - top, right - left, top - bottom};
    if (!sdlTexture) {
      SDL_SetRenderDrawBlendMode(renderer_, blend_);
      SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
      SDL_RenderFillRectF(renderer_, &dst);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      return true;
    }
    const float u0 = v[0].uv.x, u1 = v[3].uv.x, vTop = v[1].uv.y, vBottom = v[0].uv.y;
    // SDL wants a source rectangle of positive size, so the smaller coordinate gives its origin
    // and the direction is kept in the flip flags below. On a texture 256 wide, u from 0.25 to 0.5
    // gives x 64 and width 64.
    const SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * texture->width())),
                       static_cast<int>(std::lround(std::min(vTop, vBottom) * texture->height())),
                       static_cast<int>(std::lround(std::fabs(u1 - u0) * texture->width())),
                       static_cast<int>(std::lround(std::fabs(vBottom - vTop) * texture->height()))};
    if (src.w <= 0 || src.h <= 0) return true;
    // Mirrored when the texture runs against the screen's direction on an axis.
    const bool flipX = (u0 > u1) != (v[0].position.x > v[3].position.x);
    // V grows down the texture's rows while screen Y grows up, so an unmirrored quad has the
    // smaller V at its upper edge. If both the coordinates and the corners are reversed, the two
    // cancel out and nothing is flipped.
    const bool flipY = (vTop > vBottom) != (v[1].position.y < v[0].position.y);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(sdlTexture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(sdlTexture, ToByte(c.a));
    SDL_SetTextureBlendMode(sdlTexture, blend_);
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Tint, alpha and blend mode are state of the SDL texture, not of this one copy, so they are
    // put back to neutral for its next use.
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    return true;
  }

  /// Queues one triangle of the frame's vertices. SDL 2.26's software
  /// rasteriser maps textures in fixed point that overflows (and crashes)
  /// about when the texture's size times the triangle's extent squared passes
  /// 2^29, so triangles are clipped to the reference frame and, on the
  /// software renderer, large textured ones are split.
  static constexpr int CLIP_CORNERS = 12;

  // A, B and C are positions in vertices_. The corners are copied out because Emit appends to that
  // vector, which may move its storage. A triangle inside the frame that fits reuses its queued
  // vertices and adds only indices.
  void AddTriangle(int a, int b, int c) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const SDL_Vertex corners[3] = {vertices_[a], vertices_[b], vertices_[c]};
    bool inside = true;
    for (const SDL_Vertex& p : corners) {
      inside = inside && p.position.x >= 0 && p.position.x <= w && p.position.y >= 0 && p.position.y <= h;
    }
    if (inside && Fits(corners[0], corners[1], corners[2])) {
      indices_.insert(indices_.end(), {a, b, c});
      return;
    }
    // Sutherland-Hodgman against the four edges of the frame. Each edge adds at most one corner, so a triangle
    // ends with at most seven: two buffers on the stack take turns, and a frame full of clipped triangles (an
    // explosion's particles at the edge) allocates nothing. The room left over guards against rounding.
    std::array<SDL_Vertex, CLIP_CORNERS> buffers[2];
    std::copy(corners, corners + 3, buffers[0].begin());
    int count = 3;
    int from = 0;
    // A triangle that lies inside but is too large for the rasteriser skips the clipping and goes
    // on to Emit with its three corners.
    for (int edge = 0; edge < 4 && !inside && count > 0; ++edge) {
      auto distance = [edge, w, h](const SDL_Vertex& p) {
        switch (edge) {
          case 0:
            return p.position.x;
          case 1:
            return w - p.position.x;
          case 2:
            return p.position.y;
          default:
            return h - p.position.y;
        }
      };
      const std::array<SDL_Vertex, CLIP_CORNERS>& polygon = buffers[from];
      std::array<SDL_Vertex, CLIP_CORNERS>& clipped = buffers[1 - from];
      int kept = 0;
      // One corner can write two entries, itself and a crossing point, so the loop stops unless
      // there is room for both.
      for (int i = 0; i < count && kept + 2 <= CLIP_CORNERS; ++i) {
        const SDL_Vertex& p = polygon[static_cast<std::size_t>(i)];
        const SDL_Vertex& q = polygon[static_cast<std::size_t>((i + 1) % count)];
        const float dp = distance(p), dq = distance(q);
        if (dp >= 0) clipped[static_cast<std::size_t>(kept++)] = p;
        // The distances have opposite signs here, so the divisor cannot be zero. Against the left
        // edge, x from -10 to 30 gives -10 / -40 = 0.25, and a quarter of the way along lies x =
        // 0.
        if ((dp >= 0) != (dq >= 0)) clipped[static_cast<std::size_t>(kept++)] = Between(p, q, dp / (dp - dq));
      }
      count = kept;
      from = 1 - from;
    }
    const std::array<SDL_Vertex, CLIP_CORNERS>& polygon = buffers[from];
    // A clipped triangle stays convex, so a fan from its first corner covers it: five corners give
    // the triangles 0-1-2, 0-2-3 and 0-3-4. With fewer than three corners left, nothing is
    // emitted.
    for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(count); ++i)
      Emit(polygon[0], polygon[i], polygon[i + 1], 0);
  }

  // Span is the longer side of the triangle's bounding box and textureExtent_ the longer side of
  // the texture. For a texture of 1024, 2^28 / 1024 is 512 squared, so a span just under 512 fits
  // and one of 512 does not.
  bool Fits(const SDL_Vertex& p, const SDL_Vertex& q, const SDL_Vertex& r) const {
    if (!softwareLimits_ || textureExtent_ <= 0.0f) return true;
    const float extent = std::max(std::max(p.position.x, q.position.x), r.position.x) -
                         std::min(std::min(p.position.x, q.position.x), r.position.x);
    const float height = std::max(std::max(p.position.y, q.position.y), r.position.y) -
                         std::min(std::min(p.position.y, q.position.y), r.position.y);
    const float span = std::max(extent, height);
    // Half the measured limit, for a margin.
    return textureExtent_ * span * span < static_cast<float>(1 << 28);
  }

  // Cuts at the middles of the sides into four triangles of half the span, which quarters the
  // value Fits checks. With a texture of 1024, a span of 1500 goes to 750 and then 375, giving 16
  // triangles. The depth limit bounds the recursion for extreme sizes.
  void Emit(const SDL_Vertex& p, const SDL_Vertex& q, const SDL_Vertex& r, int depth) {
    if (depth < 8 && !Fits(p, q, r)) {
      const SDL_Vertex pq = Between(p, q, 0.5f), qr = Between(q, r, 0.5f), rp = Between(r, p, 0.5f);
      Emit(p, pq, rp, depth + 1);
      Emit(pq, q, qr, depth + 1);
      Emit(rp, qr, r, depth + 1);
      Emit(pq, qr, rp, depth + 1);
      return;
    }
    const int first = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {p, q, r});
    indices_.insert(indices_.end(), {first, first + 1, first + 2});
  }

  // Mixes position, texture coordinate and colour by the same T, as the rasteriser does along an
  // edge, so a cut leaves the look of the triangle unchanged apart from rounding of the colour
  // bytes.
  static SDL_Vertex Between(const SDL_Vertex& p, const SDL_Vertex& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    auto mixByte = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
    SDL_Vertex out;
    out.position = {mix(p.position.x, q.position.x), mix(p.position.y, q.position.y)};
    out.tex_coord = {mix(p.tex_coord.x, q.tex_coord.x), mix(p.tex_coord.y, q.tex_coord.y)};
    out.color = {mixByte(p.color.r, q.color.r), mixByte(p.color.g, q.color.g), mixByte(p.color.b, q.color.b),
                 mixByte(p.color.a, q.color.a)};
    return out;
  }

  // Sends the queue as one call. Untextured geometry takes its blend mode from the renderer and
  // textured geometry from the texture, so the mode is set on whichever applies and put back to
  // normal blending afterwards.
  void Flush() {
    if (!indices_.empty()) {
      if (texture_) {
        SDL_SetTextureBlendMode(texture_, blend_);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
      }
      SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
      if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      }
    }
    // Also emptied when there are no indices, since triangles clipped away entirely still leave
    // their vertices behind. Clearing keeps the reserved room for the next batch.
    vertices_.clear();
    indices_.clear();
  }

 private:
  SDL_Renderer* renderer_;
  TextureMirrors& mirrors_;
  SDL_Texture* texture_ = nullptr;
  float textureExtent_ = 0.0f;
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  bool softwareLimits_ = false;
  static constexpr std::size_t BATCH_VERTICES = 8192;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int frame_ = 0;
};

/// Mouse, first touch and window events of SDL, in reference-screen pixels.
class SdlInput final : public InputSource {
 public:
  explicit SdlInput(SDL_Window* window) : window_(window) {}

  void Poll(PlatformEvents& events) override {
    // Without a window (headless) the window is taken to be as large as the reference screen.
    int w = Screen::width(), h = Screen::height();
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    pointer_.SetWindowSize(w, h);
    std::vector<PointerEvent>& out = events.pointer;
    SDL_Event e;
    // Empties SDL's queue in order. When several pause changes arrive in one poll the last one
    // wins: minimised and then restored reports not paused.
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          events.quitRequested = true;
          break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
          SetPaused(events, true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          SetPaused(events, false);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(events, true);
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(events, false);
          // A desktop window that loses the focus is left the way a phone's app goes to the background.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetPaused(events, true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetPaused(events, false);
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) events.quitRequested = true;
          // Updated in the middle of the queue, so that pointer events following the resize are
          // translated with the new size.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) pointer_.SetWindowSize(e.window.data1, e.window.data2);
          break;
        // Mouse events SDL makes up from touches are left out: the touches come themselves.
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            pointer_.MouseDown(Window(e.button.x, e.button.y), out);
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.MouseMove(Window(e.motion.x, e.motion.y), out);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            pointer_.MouseUp(Window(e.button.x, e.button.y), out);
          }
          break;
        case SDL_FINGERDOWN:
          // SDL gives touch positions as fractions of the window, 0 to 1, and mouse positions in
          // window units, which is why only the mouse events go through Window.
          pointer_.FingerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, out);
          break;
        case SDL_FINGERMOTION:
          pointer_.FingerMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, out);
          break;
        case SDL_FINGERUP:
          pointer_.FingerUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, out);
          break;
        default:
          break;
      }
    }
  }

 private:
  static void SetPaused(PlatformEvents& events, bool paused) {
    events.pauseChanged = true;
    events.paused = paused;
  }
  static Vector2 Window(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

  SDL_Window* window_;
  PointerTranslator pointer_;
};

// One renderer to draw with its sort keys. The pointer is borrowed from the scene and the list is
// filled anew in each DrawWorld.
struct RendererEntry {
  Renderer* renderer;
  float depth;
  std::size_t sequence;
};

}  // namespace

// Owns the SDL objects. A window comes with a target texture and no surface; headless has a
// surface and neither window nor target, and the drawing code tells the two apart by which pointer
// is set.
struct Display::Impl {
  DisplayOptions options;
  Uint32 subsystems = 0;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Texture* target = nullptr;
  std::unique_ptr<TextureMirrors> mirrors;
  std::unique_ptr<BatchSink> sink;
  std::unique_ptr<SdlInput> input;
  int frame = 0;
  bool frameRequested = false;
  bool lastFrameDrawn = false;
  std::vector<RendererEntry> entries;
  std::vector<Canvas*> canvases;

  // The order matters: the sink refers to the mirrors, textures go before their renderer, and the
  // renderer goes before the surface or window it draws to. Each pointer is tested because a
  // failed Create leaves a partly filled Impl to this destructor.
  ~Impl() {
    sink.reset();
    mirrors.reset();
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (subsystems) SDL_QuitSubSystem(subsystems);
  }

  void Draw();

  void DrawWorld(Engine& engine) {
    Camera* camera = Camera::main();
    if (!camera) return;
    entries.clear();
    engine.ForEachObject([&](SceneObject& object) {
      for (const auto& component : object.components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        // Depth is taken at the object's position, so all renderers of one object share it,
        // whatever the extent of their geometry.
        const float depth = camera->WorldToScreenPoint(object.transform().position()).z;
        entries.push_back({renderer, depth, entries.size()});
      }
    });
    // Lower sorting orders are drawn first, and within one order the farther object goes first so
    // that nearer ones cover it. The sequence settles ties, because std::sort may swap equal
    // entries and overlapping sprites would then flicker.
    std::sort(entries.begin(), entries.end(), [](const RendererEntry& a, const RendererEntry& b) {
      if (a.renderer->sortingOrder != b.renderer->sortingOrder)
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.sequence < b.sequence;
    });
    for (const RendererEntry& entry : entries) {
      // Reset before each renderer, so that one which switched to additive blending does not pass
      // it on to the next.
      sink->SetBlendMode(BlendMode::Alpha);
      entry.renderer->BuildGeometry(*camera, *sink);
    }
    sink->SetBlendMode(BlendMode::Alpha);
    sink->Flush();
  }
};

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Display::~Display() = default;

// Answers null after logging when a step fails; the unique_ptr then releases whatever had been
// made so far.
std::unique_ptr<Display> Display::Create(const DisplayOptions& options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Touches must not also arrive as mouse events (and the reverse), or one tap would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  const Uint32 wanted = options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_InitSubSystem(wanted) != 0) {
    Log::Error(std::string("could not start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // Recorded only after the start succeeded, so that the destructor shuts down just what was
  // started.
  impl->subsystems = wanted;
  if (options.headless) {
    // A software renderer on a plain surface needs no window and no display server.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  } else {
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
      Log::Error(std::string("could not open the window: ") + SDL_GetError());
      return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!impl->renderer) {
      // Without an accelerated renderer the window falls back to SDL's software one, which must
      // still support the target texture that frames are drawn into.
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (impl->renderer) {
      impl->target = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       Screen::width(), Screen::height());
      if (impl->target) SDL_SetTextureScaleMode(impl->target, SDL_ScaleModeLinear);
    }
  }
  if (!impl->renderer || (!options.headless && !impl->target)) {
    Log::Error(std::string("could not create the renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  impl->mirrors = std::make_unique<TextureMirrors>(impl->renderer);
  impl->sink = std::make_unique<BatchSink>(impl->renderer, *impl->mirrors);
  impl->input = std::make_unique<SdlInput>(impl->window);
  return std::unique_ptr<Display>(new Display(std::move(impl)));
}

bool Display::headless() const { return impl_->options.headless; }

InputSource& Display::input() { return *impl_->input; }

void Display::RequestFrame() { impl_->frameRequested = true; }

bool Display::lastFrameDrawn() const { return impl_->lastFrameDrawn; }

// A request lasts for one call. A skipped frame also leaves the frame counter alone, so the idle
// time of mirrored textures is measured in drawn frames.
void Display::Render() {
  Impl& d = *impl_;
  const bool draw = d.options.drawEveryFrame || d.frameRequested;
  d.frameRequested = false;
  d.lastFrameDrawn = draw;
  if (draw) d.Draw();
}

void Display::Impl::Draw() {
  Impl& d = *this;
  ++d.frame;
  d.sink->BeginFrame(d.frame);
  if (d.target) SDL_SetRenderTarget(d.renderer, d.target);
  Camera* camera = Camera::main();
  const Color clear = camera ? camera->backgroundColor : Color::black();
  SDL_SetRenderDrawColor(d.renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderClear(d.renderer);
  // The world goes first and the canvases after it, so the interface covers the scene. Without a
  // main camera the world is left out but the canvases are still drawn.
  if (Engine* engine = Engine::CurrentOrNull()) {
    d.DrawWorld(*engine);
    Canvas::ActiveCanvases(d.canvases);
    for (Canvas* canvas : d.canvases) canvas->BuildGeometry(*d.sink);
    d.sink->Flush();
  }
  if (d.target) {
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    int w = 0, h = 0;
    // Asked in output pixels, which on a high-density display can outnumber the window's units.
    SDL_GetRendererOutputSize(d.renderer, &w, &h);
    const Letterbox box = Letterbox::ForWindow(w, h);
    const SDL_FRect shown{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(d.renderer, d.target, nullptr, &shown);
  }
  SDL_RenderPresent(d.renderer);
  // Runs once the batch has been flushed and presented, so no queued triangle still needs a
  // texture that the sweep destroys.
  if (d.frame % 60 == 0) d.mirrors->Sweep(d.frame);
}

std::shared_ptr<Texture2D> Display::Capture() {
  Impl& d = *impl_;
  auto frame = std::make_shared<Texture2D>(Screen::width(), Screen::height());
  if (d.surface) {
    // SDL may hold drawing commands back, so they are carried out before the surface's pixels are
    // read.
    SDL_RenderFlush(d.renderer);
    SDL_LockSurface(d.surface);
    SDL_ConvertPixels(d.surface->w, d.surface->h, d.surface->format->format, d.surface->pixels, d.surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, frame->data(), frame->width() * 4);
    SDL_UnlockSurface(d.surface);
  } else {
    // Reads the target texture rather than the window, so the capture has the reference size and
    // no letterbox bars.
    SDL_SetRenderTarget(d.renderer, d.target);
    if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->data(), frame->width() * 4) != 0) {
      Log::Error(std::string("could not read the frame: ") + SDL_GetError());
    }
    SDL_SetRenderTarget(d.renderer, nullptr);
  }
  // The frame is opaque whatever blending left in its alpha.
  std::uint8_t* p = frame->data();
  for (int i = 0; i < frame->width() * frame->height(); ++i) p[i * 4 + 3] = 255;
  return frame;
}

bool Display::Screenshot(const std::string& pngPath) {
  // When the last Render skipped drawing, the picture is out of date and is drawn now. Setting the
  // flag saves a second screenshot in the same frame from drawing again.
  if (!impl_->lastFrameDrawn) {
    impl_->Draw();
    impl_->lastFrameDrawn = true;
  }
  const std::shared_ptr<Texture2D> frame = Capture();
  const DisplayOptions& o = impl_->options;
  if (o.headless && o.shotWidth > 0 && o.shotHeight > 0) {
    return WritePng(pngPath, *LetterboxedFrame(*frame, o.shotWidth, o.shotHeight));
  }
  return WritePng(pngPath, *frame);
}

// Scales on the CPU: each output pixel averages the block of frame pixels it covers, and the bars
// around the box are black. When enlarging, the block is a single pixel, so pixels are repeated.
std::shared_ptr<Texture2D> LetterboxedFrame(const Texture2D& frame, int width, int height) {
  auto shown = std::make_shared<Texture2D>(std::max(1, width), std::max(1, height));
  const Letterbox box = Letterbox::ForWindow(shown->width(), shown->height());
  // Window rows count from the top, as the frame's do.
  const auto source = [&](float window, float origin, int size) {
    // Turns a window edge into a frame pixel. With scale 0.5 and origin 100, edges 101 and 102
    // give 2 and 4, so output pixel 101 averages frame pixels 2 and 3.
    return std::clamp(static_cast<int>(std::floor((window - origin) / box.scale)), 0, size);
  };
  for (int y = 0; y < shown->height(); ++y) {
    const int y0 = source(static_cast<float>(y), box.y, frame.height());
    // Takes at least one row: at scale 2 the edges 0 and 1 both fall on row 0, and the block would
    // otherwise be empty.
    const int y1 = std::max(y0 + 1, source(static_cast<float>(y + 1), box.y, frame.height()));
    for (int x = 0; x < shown->width(); ++x) {
      std::uint8_t* out = shown->Pixel(x, y);
      out[3] = 255;
      const bool inside =
          x >= static_cast<int>(std::lround(box.x)) && x < static_cast<int>(std::lround(box.x + box.width)) &&
          y >= static_cast<int>(std::lround(box.y)) && y < static_cast<int>(std::lround(box.y + box.height));
      if (!inside) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      const int x0 = source(static_cast<float>(x), box.x, frame.width());
      const int x1 = std::max(x0 + 1, source(static_cast<float>(x + 1), box.x, frame.width()));
      unsigned sum[3] = {0, 0, 0};
      int count = 0;
      // Rounding at the box's far edge can clamp the start to the frame's size, and the bound then
      // leaves the block empty rather than reading outside the frame; the count of 0 gives black
      // below.
      for (int sy = y0; sy < std::min(y1, frame.height()); ++sy) {
        for (int sx = x0; sx < std::min(x1, frame.width()); ++sx) {
          const std::uint8_t* in = frame.Pixel(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += in[c];
          ++count;
        }
      }
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(count ? sum[c] / static_cast<unsigned>(count) : 0);
    }
  }
  return shown;
}

}  // namespace game
