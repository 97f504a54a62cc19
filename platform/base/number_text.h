#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

/// Numbers as text, the same on every standard library we build with: some lack the
/// floating-point forms of std::to_chars and std::from_chars, so the game goes through these.

/// The shortest text that reads back as exactly VALUE, in the form std::to_chars gives
/// without a format: fixed or scientific, whichever is shorter (fixed on a tie), "inf",
/// "-inf", "nan" and "-nan" for the values that are not finite. 0.1 stays "0.1", 1e-05f
/// stays "1e-05".
std::string ShortestText(double value);
std::string ShortestText(float value);

/// The number TEXT spells, read as std::from_chars reads it: the whole text, with no
/// leading space or '+', decimal or scientific ("2.5", "-1e-3", "inf", "nan"); nullopt
/// for anything else, and for a value too large for a double.
std::optional<double> ParseDoubleText(std::string_view text);

}  // namespace game
