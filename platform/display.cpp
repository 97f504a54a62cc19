/*
 * Draws the game into a fixed-size picture with SDL and turns SDL's events into pointer, pause and
 * quit events. Create builds the SDL objects; Render then asks the active renderers and canvases
 * for geometry, and BatchSink merges it into draw calls, taking GPU copies of textures from
 * TextureMirrors. With a window the picture goes to an offscreen target that is letterboxed into
 * the window; headless, a software renderer paints straight onto a surface. Capture reads back
 * what the last Render left.
 */
#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/render_geometry.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "platform/screen.h"

namespace game {
namespace {

/// Frames a mirrored texture may go unused before its GPU copy is released.
inline constexpr int MIRROR_IDLE_FRAMES = 300;

// Clamps first, then adds one half so the cast rounds to nearest: 0.5 gives 128, 1.0 gives 255,
// and 2.0 is held to 255 instead of overflowing the byte.
Uint8 ToByte(float channel) { return static_cast<Uint8>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// GPU copies of the CPU textures. A copy is refreshed from the dirty
/// rectangle when the texture's version moves, so carving a hole uploads only
/// the carved area.
class TextureMirrors {
 public:
  // SDL reports 0 where it knows no limit; the default of 8192 then stays, as it does when the
  // query fails.
  explicit TextureMirrors(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      maxWidth_ = info.max_texture_width > 0 ? info.max_texture_width : maxWidth_;
      maxHeight_ = info.max_texture_height > 0 ? info.max_texture_height : maxHeight_;
    }
  }
  ~TextureMirrors() { Clear(); }

  void Clear() {
    for (auto& [key, mirror] : mirrors_) SDL_DestroyTexture(mirror.texture);
    mirrors_.clear();
  }

  // Finds or creates the copy of a texture, then brings its pixels and filter up to date. The
  // source must not be null. A null result means the texture is too large or the copy could not be
  // created, and the caller then leaves the geometry out. The map keeps ownership of the returned
  // texture.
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
      // The full upload already covers any pending changes, so the rectangle is taken and dropped.
      source->TakeDirty();
      // Recorded as the opposite filter so the one wanted is applied below.
      Mirror mirror{source, texture, source->version(), frame, !source->smooth};
      it = mirrors_.emplace(key, mirror).first;
    }
    Mirror& mirror = it->second;
    mirror.lastUsed = frame;
    // The version decides whether to upload, the rectangle only how much. A version that moved
    // with an empty rectangle gets the whole texture sent again.
    if (mirror.version != source->version()) {
      PixelRect dirty = source->TakeDirty();
      if (dirty.empty()) dirty = {0, 0, source->width(), source->height()};
      const SDL_Rect rect{dirty.x, dirty.y, dirty.width, dirty.height};
      // The pitch stays that of the whole texture although only a part is sent: for a
      // 10-pixel-wide rectangle in a 256-pixel-wide texture, SDL still steps 1024 bytes from row
      // to row.
      SDL_UpdateTexture(mirror.texture, &rect, source->Pixel(dirty.x, dirty.y), source->width() * 4);
      mirror.version = source->version();
    }
    if (mirror.smooth != source->smooth) {
      SDL_SetTextureScaleMode(mirror.texture, source->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      mirror.smooth = source->smooth;
    }
    return mirror.texture;
  }

  /// Releases the copies of textures that are gone or long unused.
  void Sweep(int frame) {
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
  struct Mirror {
    // Weak, so a copy does not keep its source alive; it also tells a new texture at a reused
    // address from the old one.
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
  bool warnedTooLarge_ = false;
};

/// Collects consecutive triangles that share a texture into one SDL_RenderGeometry call.
class BatchSink final : public GeometrySink {
 public:
  BatchSink(SDL_Renderer* renderer, TextureMirrors& mirrors) : renderer_(renderer), mirrors_(mirrors) {}

  void BeginFrame(int frame) { frame_ = frame; }

  // Appends to the pending batch and draws only when the texture changes. A null texture means
  // plain vertex colours. Without indices, each run of three vertices is a triangle.
  void AddTriangles(const std::shared_ptr<Texture2D>& texture, std::span<const RenderVertex> vertices,
                    std::span<const int> indices) override {
    if (vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
      sdlTexture = mirrors_.Get(texture, frame_);
      if (!sdlTexture) return;
    }
    // Only neighbouring calls are merged and nothing is reordered, so later geometry still covers
    // earlier geometry.
    if (sdlTexture != texture_) Flush();
    texture_ = sdlTexture;
    // Incoming indices start at 0 for each call; with 4 vertices already queued, index 2 has to
    // become 6.
    const int base = static_cast<int>(vertices_.size());
    const float height = static_cast<float>(Screen::height());
    for (const RenderVertex& v : vertices) {
      SDL_Vertex out;
      // Screen pixels count from the bottom; SDL's from the top.
      out.position = {v.position.x, height - v.position.y};
      out.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
      out.tex_coord = {v.uv.x, v.uv.y};
      vertices_.push_back(out);
    }
    if (indices.empty()) {
      // One or two leftover vertices are ignored: 7 vertices give 6 indices.
      for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) indices_.push_back(base + static_cast<int>(i) + k);
      }
    } else {
      for (int index : indices) {
        if (index >= 0 && index < static_cast<int>(vertices.size())) indices_.push_back(base + index);
      }
      // A malformed index list must not shift the triangles after it.
      indices_.resize(indices_.size() - indices_.size() % 3);
    }
  }

  // Draws the queue and empties it. It has to run before the render target changes or the frame is
  // presented, or queued triangles would miss their frame.
  void Flush() {
    if (!indices_.empty()) {
      SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
  }

 private:
  SDL_Renderer* renderer_;
  TextureMirrors& mirrors_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int frame_ = 0;
};

/// Mouse, first touch and window events of SDL, in reference-screen pixels.
class SdlInput final : public InputSource {
 public:
  explicit SdlInput(SDL_Window* window) : window_(window) {}

  // Drains SDL's queue, adding to what the caller passed in. Pointer events keep their order,
  // while several pause changes in one poll leave just the last state.
  void Poll(PlatformEvents& events) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: events.quitRequested = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: SetPaused(events, true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(events, false); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(events, true);
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(events, false);
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) events.quitRequested = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            Push(events, PointerEvent::Type::Press, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) {
            Push(events, PointerEvent::Type::Move, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            Push(events, PointerEvent::Type::Release, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          }
          break;
        case SDL_FINGERDOWN:
          // Only the first finger down drives the pointer until it lifts.
          if (!fingerDown_) {
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            Push(events, PointerEvent::Type::Press, FromTouch(e.tfinger.x, e.tfinger.y));
          }
          break;
        case SDL_FINGERMOTION:
          if (fingerDown_ && e.tfinger.fingerId == finger_) {
            Push(events, PointerEvent::Type::Move, FromTouch(e.tfinger.x, e.tfinger.y));
          }
          break;
        case SDL_FINGERUP:
          if (fingerDown_ && e.tfinger.fingerId == finger_) {
            fingerDown_ = false;
            Push(events, PointerEvent::Type::Release, FromTouch(e.tfinger.x, e.tfinger.y));
          }
          break;
        default: break;
      }
    }
  }

 private:
  static void SetPaused(PlatformEvents& events, bool paused) {
    events.pauseChanged = true;
    events.paused = paused;
  }
  static void Push(PlatformEvents& events, PointerEvent::Type type, Vector2 position) {
    events.pointer.push_back(PointerEvent{type, position});
  }
  // Read anew for each event, so a resized window takes effect at once. Without a window the
  // reference size stands in.
  Letterbox CurrentLetterbox() const {
    int w = Screen::width(), h = Screen::height();
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Letterbox::ForWindow(w, h);
  }
  Vector2 FromWindow(float x, float y) const { return CurrentLetterbox().WindowToScreen({x, y}); }
  // SDL gives touches as fractions of the window, so they are scaled first: x of 0.5 in a window
  // 800 wide is 400.
  Vector2 FromTouch(float x, float y) const {
    int w = Screen::width(), h = Screen::height();
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return CurrentLetterbox().WindowToScreen({x * w, y * h});
  }

  SDL_Window* window_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

// An active renderer with its sort keys, worked out once so the comparisons need not project the
// position again. The pointer is borrowed for the length of one DrawWorld.
struct RendererEntry {
  Renderer* renderer;
  float depth;
  std::size_t sequence;
};

}  // namespace

// Holds the SDL objects as owning raw pointers, where null means not created. That lets the
// destructor clean up after a Create that stopped halfway. surface is used only when headless,
// target only with a window.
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
  std::vector<RendererEntry> entries;

  // Tears down in reverse order of dependence: the sink refers to the mirrors, the mirrors and the
  // target need the renderer, and the renderer needs its surface or window. The subsystems go
  // last.
  ~Impl() {
    sink.reset();
    mirrors.reset();
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (subsystems) SDL_QuitSubSystem(subsystems);
  }

  // Collects the active renderers, sorts them and lets each add its geometry. With no main camera
  // the world is left out, though canvases are still drawn.
  void DrawWorld(Engine& engine) {
    Camera* camera = Camera::main();
    if (!camera) return;
    entries.clear();
    engine.ForEachObject([&](SceneObject& object) {
      for (const auto& component : object.components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        // Measured at the object's origin, so renderers on the same object tie on depth.
        const float depth = camera->WorldToScreenPoint(object.transform().position()).z;
        entries.push_back({renderer, depth, entries.size()});
      }
    });
    // Lower sortingOrder is drawn first, then greater depth, then the order of collection. Orders
    // and depths (0, 5), (0, 10), (1, 20) draw as (0, 10), (0, 5), (1, 20). The sequence leaves no
    // ties, whose order std::sort does not guarantee.
    std::sort(entries.begin(), entries.end(), [](const RendererEntry& a, const RendererEntry& b) {
      if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.sequence < b.sequence;
    });
    for (const RendererEntry& entry : entries) entry.renderer->BuildGeometry(*camera, *sink);
    sink->Flush();
  }
};

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Display::~Display() = default;

// Returns null after logging the cause if a step fails; whatever was built by then is released by
// Impl's destructor.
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
  // Set only after success, so the destructor does not quit subsystems this call failed to start.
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
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (impl->renderer) {
      impl->target = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       Screen::width(), Screen::height());
      if (impl->target) SDL_SetTextureScaleMode(impl->target, SDL_ScaleModeLinear);
    }
  }
  // A missing target counts as failure only with a window; headless draws straight onto the
  // surface.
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

void Display::Render() {
  Impl& d = *impl_;
  ++d.frame;
  d.sink->BeginFrame(d.frame);
  if (d.target) SDL_SetRenderTarget(d.renderer, d.target);
  Camera* camera = Camera::main();
  const Color clear = camera ? camera->backgroundColor : Color::black();
  SDL_SetRenderDrawColor(d.renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderClear(d.renderer);
  if (Engine* engine = Engine::CurrentOrNull()) {
    d.DrawWorld(*engine);
    for (Canvas* canvas : Canvas::ActiveCanvases()) canvas->BuildGeometry(*d.sink);
    // The canvases can leave their last batch queued, and it must reach the target before the
    // target is switched.
    d.sink->Flush();
  }
  if (d.target) {
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    int w = 0, h = 0;
    // Output size is in pixels, which on a high-DPI display can be larger than the window size
    // used for the mouse.
    SDL_GetRendererOutputSize(d.renderer, &w, &h);
    const Letterbox box = Letterbox::ForWindow(w, h);
    const SDL_FRect shown{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(d.renderer, d.target, nullptr, &shown);
  }
  SDL_RenderPresent(d.renderer);
  // Checked at every 60th frame, so a copy last used in frame 100 is released at 420, the first
  // check past 400.
  if (d.frame % 60 == 0) d.mirrors->Sweep(d.frame);
}

// Returns a new texture of reference size. With a window it reads the offscreen target, so neither
// bars nor window scaling show in it.
std::shared_ptr<Texture2D> Display::Capture() {
  Impl& d = *impl_;
  auto frame = std::make_shared<Texture2D>(Screen::width(), Screen::height());
  if (d.surface) {
    // SDL may still hold queued draw commands; they must reach the surface before its pixels are
    // read.
    SDL_RenderFlush(d.renderer);
    SDL_LockSurface(d.surface);
    SDL_ConvertPixels(d.surface->w, d.surface->h, d.surface->format->format, d.surface->pixels, d.surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, frame->data(), frame->width() * 4);
    SDL_UnlockSurface(d.surface);
  } else {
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

// Saves the picture of the last Render and draws nothing new.
bool Display::Screenshot(const std::string& pngPath) {
  const std::shared_ptr<Texture2D> frame = Capture();
  return WritePng(pngPath, *frame);
}

}  // namespace game
