#pragma once

#include <string>
#include <string_view>

namespace game {

/// The folder of the game's authored data (catalogues, scene values): the
/// build copies data/ there. Main thread only.
class DataAssets {
 public:
  /// The data folder: the build's copy unless a test set another.
  static std::string Directory();
  /// Points the game at another data folder (tests); empty restores the build's.
  static void SetDirectory(std::string directory);
  /// DIRECTORY/FILENAME.
  static std::string PathOf(std::string_view fileName);
  /// Reads the whole file; false when it is missing or unreadable.
  static bool ReadText(std::string_view fileName, std::string& out);
};

}  // namespace game
