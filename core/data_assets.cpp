/*
 * Finds and reads the game's data files in one folder, whose override is a function-local static;
 * while that is empty, the compiled-in GAME_DATA_DIR is used.
 */
#include "core/data_assets.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace game {
namespace {

std::string& OverrideDirectory() {
  static std::string directory;
  return directory;
}

}  // namespace

std::string DataAssets::Directory() {
  const std::string& chosen = OverrideDirectory();
  return chosen.empty() ? std::string(GAME_DATA_DIR) : chosen;
}

void DataAssets::SetDirectory(std::string directory) { OverrideDirectory() = std::move(directory); }

std::string DataAssets::PathOf(std::string_view fileName) { return Directory() + "/" + std::string(fileName); }

bool DataAssets::ReadText(std::string_view fileName, std::string& out) {
  std::ifstream in(PathOf(fileName), std::ios::binary);
  // OUT keeps its old content when the file cannot be opened.
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace game
