#pragma once

#include "platform/base/random.h"

namespace game::testing {

/// A random source that answers every real-valued draw with one scripted value,
/// so a test can say what a draw between two bounds comes out as.
class FixedDraw final : public RandomSource {
 public:
  explicit FixedDraw(float value) : RandomSource(1), value_(value) {}
  float Range(float, float) override { return value_; }

 private:
  float value_;
};

}  // namespace game::testing
