#pragma once

#include <any>

namespace game {

/// What a post carries: a bool, an int, a text (std::string), a record or an
/// object pointer; empty when the event has no argument. Handlers read it
/// with std::any_cast<T>(&param), which answers null for another type.
using EventParam = std::any;

}  // namespace game
