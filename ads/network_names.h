#pragma once

#include <string_view>

namespace game {

/// Whether CODE names the network SOURCE: the names are compared lower-cased.
bool SameNetworkName(std::string_view code, std::string_view source);

}  // namespace game
