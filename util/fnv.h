#pragma once

#include "util/color.h"

#include <cstddef>
#include <cstdint>

namespace game {

/// A 64-bit FNV-1a hash fed value by value: the key of a baked picture, which
/// must come out the same in the build's bake step and in the game.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;

  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Colour(const Color& c) {
    Value(c.r);
    Value(c.g);
    Value(c.b);
    Value(c.a);
  }
};

}  // namespace game
