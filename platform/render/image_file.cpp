#include "platform/render/image_file.h"

#include "platform/base/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace game {

bool WritePng(const std::string& path, const Texture2D& texture) {
  // stb tries all five row filters on every row and keeps the best. One fixed
  // filter, Up (the row above: the frames are vertical gradients and wide
  // flat areas), saves that search, about a third of the encoding, for a file
  // under one percent larger. A screenshot is written in the middle of a run.
  stbi_write_force_png_filter = 2;
  if (stbi_write_png(path.c_str(), texture.width(), texture.height(), 4, texture.data(), texture.width() * 4) == 0) {
    Log::Error("could not write the image " + path);
    return false;
  }
  return true;
}

std::shared_ptr<Texture2D> LoadImageFile(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("could not read the image " + path + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("could not convert the image " + path + ": " + SDL_GetError());
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(texture->Pixel(0, y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return texture;
}

}  // namespace game
