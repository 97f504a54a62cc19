#pragma once

#include <cstdint>

namespace game {

class Engine;
class SettingsStore;

/// A hash of every object of the loaded scenes (name, activity and local
/// transform, in hierarchy order) and of every stored value: two runs of the
/// same script with the same seed and fixed steps must give the same number.
std::uint64_t HashGameState(const Engine& engine, const SettingsStore& store);

}  // namespace game
