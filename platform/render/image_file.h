#pragma once

#include "platform/render/texture.h"

#include <memory>
#include <string>

namespace game {

/// Writes TEXTURE as an RGBA PNG; false (logged) when the file cannot be written.
bool WritePng(const std::string& path, const Texture2D& texture);
/// Reads a PNG (or any format SDL_image knows) into a new texture; null (logged) on failure.
std::shared_ptr<Texture2D> LoadImageFile(const std::string& path);

}  // namespace game
