#pragma once

#include <string>
#include <string_view>

namespace game {

/// The one folder every authored asset is read from: catalogues, scene
/// values, the sound table, fonts and the data assets. The build copies data/
/// there; tests point it elsewhere. Safe to use from any thread.
class DataFolder {
 public:
  /// The folder: the build's copy unless an override is set.
  static std::string Directory();
  /// Points every asset at DIRECTORY; empty restores the build's folder.
  static void SetDirectory(std::string directory);
  /// DIRECTORY/NAME.
  static std::string PathOf(std::string_view name);
  /// Reads the whole file NAME of the folder into OUT; false when it is
  /// missing or unreadable, OUT then being unchanged.
  static bool ReadText(std::string_view name, std::string& out);
};

/// Points the data folder at DIRECTORY while it lives, then back at the one
/// it found (tests).
class DataFolderOverride {
 public:
  explicit DataFolderOverride(std::string directory);
  ~DataFolderOverride();
  DataFolderOverride(const DataFolderOverride&) = delete;
  DataFolderOverride& operator=(const DataFolderOverride&) = delete;

 private:
  std::string previous_;
};

}  // namespace game
