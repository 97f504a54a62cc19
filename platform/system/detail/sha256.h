#pragma once

#include <string>
#include <string_view>

namespace game {

/// The SHA-256 digest of DATA as 64 lower-case hex digits. For identifiers
/// that must not reveal what they were made from (the device id); none of the
/// engine's libraries offers a digest in its public API.
std::string Sha256Hex(std::string_view data);

}  // namespace game
