#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Engine;
class SettingsStore;

/// A hash of every object of the loaded scenes (name, activity and local
/// transform, in hierarchy order) and of every stored value: two runs of the
/// same script with the same seed and fixed steps must give the same number.
std::uint64_t HashGameState(const Engine& engine, const SettingsStore& store);

/// What HashGameState covers, one line per object (its depth, name, activity and local transform) and per stored
/// value, in the order the hash takes them: two states whose hashes differ differ in a line of these.
std::vector<std::string> DescribeGameState(const Engine& engine, const SettingsStore& store);

}  // namespace game
