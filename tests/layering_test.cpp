#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

// Game code reaches the third-party libraries only through platform/, and
// platform headers expose none of their types, so any backend can be swapped.
const std::regex& ForbiddenInclude() {
  static const std::regex pattern(
      R"(^\s*#\s*include\s*[<"](SDL|SDL2/|box2d/|curl/|sqlite3|spdlog/|stb|stb/|httplib)[^>"]*[>"])");
  return pattern;
}

std::vector<std::string> Offenders() {
  std::vector<std::string> offenders;
  const fs::path root(GAME_SOURCE_DIR);
  for (const char* folder : {"app", "core", "world", "characters", "shooting", "presentation", "ui", "ads",
                             "analytics", "services", "util", "platform", "tools"}) {
    const fs::path dir = root / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const fs::path& p = entry.path();
      const std::string ext = p.extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
      const bool inPlatform = std::string(folder) == "platform";
      // Platform sources may use the libraries; platform headers may not.
      if (inPlatform && ext == ".cpp") continue;
      // Developer tools talk HTTP through the test server library directly.
      if (std::string(folder) == "tools") continue;
      std::ifstream in(p);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        if (std::regex_search(line, ForbiddenInclude())) {
          offenders.push_back(fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line);
        }
      }
    }
  }
  return offenders;
}

TEST(Layering, OnlyPlatformSourcesIncludeThirdPartyLibraries) {
  const std::vector<std::string> offenders = Offenders();
  std::string report;
  for (const auto& o : offenders) report += o + "\n";
  EXPECT_TRUE(offenders.empty()) << report;
}

// Every source file sits in a source list, so nothing is silently left out of
// the build (and its tests).
TEST(Layering, EverySourceFileIsInASourceList) {
  const fs::path root(GAME_SOURCE_DIR);
  std::string lists;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& p = entry.path();
    const std::string rel = fs::relative(p, root).string();
    if (rel.rfind("build", 0) == 0 || rel.rfind(".git", 0) == 0) continue;
    if (entry.is_regular_file() && p.extension() == ".cmake") {
      std::ifstream in(p);
      lists += std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  std::vector<std::string> missing;
  for (const char* folder : {"app", "core", "world", "characters", "shooting", "presentation", "ui", "ads",
                             "analytics", "services", "util", "platform", "tests"}) {
    const fs::path dir = root / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
      const std::string rel = fs::relative(entry.path(), root).string();
      // The executable's entry point is named by the top CMakeLists itself.
      if (rel == "app/main.cpp") continue;
      if (lists.find(rel) == std::string::npos) missing.push_back(rel);
    }
  }
  std::string report;
  for (const auto& m : missing) report += m + "\n";
  EXPECT_TRUE(missing.empty()) << "not in any source list:\n" << report;
}

}  // namespace
}  // namespace game
