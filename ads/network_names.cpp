/*
 * Compares two network names, lowering the first alone, so the second has to be given in lower
 * case.
 */
#include "ads/network_names.h"

#include <cctype>

namespace game {

bool SameNetworkName(std::string_view code, std::string_view source) {
  if (code.size() != source.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // tolower needs a value in unsigned char's range, and plain char may be negative.
    if (std::tolower(static_cast<unsigned char>(code[i])) != static_cast<unsigned char>(source[i])) return false;
  }
  return true;
}

}  // namespace game
