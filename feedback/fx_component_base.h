#pragma once

#include "platform/scene/component.h"

namespace game {

/// The effects a character plays; kinds of character add their own.
class FXComponentBase : public Component {
 protected:
  FXComponentBase() = default;
  FXComponentBase(const FXComponentBase& other) = default;
};

}  // namespace game
