#include "platform/base/data_folder.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace game {
namespace {

// Data assets may load on first use from any thread, so the override is guarded.
struct Override {
  std::mutex mutex;
  std::string directory;
};

Override& Chosen() {
  static Override chosen;
  return chosen;
}

}  // namespace

std::string DataFolder::Directory() {
  Override& chosen = Chosen();
  std::lock_guard<std::mutex> lock(chosen.mutex);
  // Only this file knows where the build put the data, so no other place can drift from it.
  return chosen.directory.empty() ? std::string(GAME_DATA_DIR) : chosen.directory;
}

void DataFolder::SetDirectory(std::string directory) {
  Override& chosen = Chosen();
  std::lock_guard<std::mutex> lock(chosen.mutex);
  chosen.directory = std::move(directory);
}

std::string DataFolder::PathOf(std::string_view name) { return Directory() + "/" + std::string(name); }

bool DataFolder::ReadText(std::string_view name, std::string& out) {
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in) return false;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return false;
  out = std::move(text);
  return true;
}

DataFolderOverride::DataFolderOverride(std::string directory) {
  Override& chosen = Chosen();
  std::lock_guard<std::mutex> lock(chosen.mutex);
  previous_ = std::exchange(chosen.directory, std::move(directory));
}

DataFolderOverride::~DataFolderOverride() { DataFolder::SetDirectory(std::move(previous_)); }

}  // namespace game
