#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

// The layering of the code base. Dependencies run one way: a module includes itself, util/ and
// the modules listed for it, and nothing else. The engine's modules are listed lowest first and
// each lists only modules above it in this table.
struct Layer {
  std::string module;
  std::vector<std::string> uses;
};

const std::vector<Layer> ENGINE_LAYERS = {
    {"base", {}},
    {"system", {"base"}},
    {"geometry", {}},
    {"scene", {"base"}},
    {"tween", {"base", "scene"}},
    {"audio", {"base", "scene"}},
    {"render", {"base", "scene"}},
    {"physics", {"base", "geometry", "scene"}},
    {"harness", {"scene"}},
    {"ui_toolkit", {"base", "render", "scene", "tween"}},
    {"destructible", {"base", "geometry", "physics", "render", "scene"}},
    {"art", {"base", "render", "scene", "ui_toolkit"}},
    {"display", {"base", "render", "scene", "ui_toolkit"}},
    {"ad_network", {"art", "audio", "base", "render", "scene", "ui_toolkit"}},
};

// The game's folders in one order, lowest first. Each may include the public headers of every
// engine module, util/, itself and the folders listed before it, and nothing listed after it. A
// file belongs to the longest folder of the list its path starts with, so a sub-folder listed on
// its own (services/prefs/, app/assembly/) has its own place apart from its parent's.
struct GameFolder {
  std::string path;
  // Not in the tree yet: its place is kept for the code that will come, and the test fails once
  // the folder exists, so that the mark goes.
  bool toCome = false;
};
const std::vector<GameFolder> GAME_ORDER = {
    // The preference stores and the clocks they are dated by: the progress store of core/ keeps
    // its values in them, so they sit below it, apart from the services that start things.
    {"services/prefs"},
    // The bus, singletons, constants, tags, level records and the progress store.
    {"core"},
    // What every gameplay folder sets off: sounds, haptics, the explosion and its look, the
    // physics and effects components that projectiles and map bombs share.
    {"feedback"},
    {"world"},
    {"characters"},
    // Projectiles, guns, aiming and the player, in their sub-folders.
    {"shooting"},
    {"presentation"},
    {"ui"},
    {"ads"},
    {"analytics"},
    // The services that start things: remote configuration, start-up, the REST client.
    {"services"},
    // The builders of the templates and the initialiser, which wire the folders below.
    {"app/assembly"},
    // Entry points and scenes.
    {"app"},
};
// The one file that reaches up: the game manager runs the level cycle over every subsystem.
const std::vector<std::string> GAME_ORDER_EXCEPTIONS = {"core/game_manager."};

// Where the third-party libraries may be included: path prefixes from the repository root. Only
// engine sources and tests see them, and no public engine header does, so a backend can be swapped
// behind its module.
struct Library {
  std::string name;
  std::regex include;
  std::vector<std::string> places;
};

const std::vector<Library>& Libraries() {
  static const std::vector<Library> libraries = {
      {"SDL",
       std::regex(R"(^SDL2?(_[a-z]+)?\.h$|^SDL2/)"),
       {"platform/audio/", "platform/display/", "platform/render/", "platform/system/", "platform/ui_toolkit/"}},
      {"Box2D", std::regex("^box2d/"), {"platform/physics/box2d/", "tests/platform/physics/box2d/"}},
      {"libcurl", std::regex("^curl/"), {"platform/system/"}},
      {"SQLite",
       std::regex(R"(^sqlite3\.h$)"),
       {"platform/system/", "tests/platform/system/", "tools/service_server/"}},
      {"spdlog", std::regex("^spdlog/"), {"platform/base/"}},
      {"stb", std::regex("^stb"), {"platform/render/"}},
      {"zstd", std::regex(R"(^zstd\.h$)"), {"platform/art/"}},
      {"cpp-httplib", std::regex(R"(^httplib\.h$)"), {"tests/", "tools/"}},
  };
  return libraries;
}

// Folders scanned, from the repository root: the game's, and these.
const std::vector<std::string> OTHER_CODE_FOLDERS = {"util", "platform", "tools", "tests", "bench"};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The top folders of the game, in the order's sequence.
std::vector<std::string> GameTops() {
  std::vector<std::string> tops;
  for (const GameFolder& folder : GAME_ORDER) {
    const std::string top = folder.path.substr(0, folder.path.find('/'));
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
  }
  return tops;
}

std::vector<std::string> CodeFolders() {
  std::vector<std::string> folders = GameTops();
  folders.insert(folders.end(), OTHER_CODE_FOLDERS.begin(), OTHER_CODE_FOLDERS.end());
  return folders;
}

// The place in GAME_ORDER of the game file or include PATH, or -1 outside the game's folders.
int GamePlace(const std::string& path) {
  int place = -1;
  std::size_t matched = 0;
  for (std::size_t i = 0; i < GAME_ORDER.size(); ++i) {
    const std::string& folder = GAME_ORDER[i].path;
    if (StartsWith(path, folder + "/") && folder.size() > matched) {
      place = static_cast<int>(i);
      matched = folder.size();
    }
  }
  return place;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  for (const auto& part : fs::path(path)) parts.push_back(part.string());
  return parts;
}

const Layer* FindLayer(const std::vector<Layer>& layers, const std::string& module) {
  for (const Layer& layer : layers) {
    if (layer.module == module) return &layer;
  }
  return nullptr;
}

struct Include {
  std::string file;  // from the repository root
  int line;
  std::string target;
  bool quoted;
};

std::vector<Include> AllIncludes() {
  static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  const fs::path root(GAME_SOURCE_DIR);
  for (const std::string& folder : CodeFolders()) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      std::smatch match;
      for (int number = 1; std::getline(in, text); ++number) {
        if (std::regex_search(text, match, pattern)) includes.push_back({file, number, match[2], match[1] == "\""});
      }
    }
  }
  return includes;
}

// Why INCLUDE breaks the layering, or empty when it does not.
std::string Breach(const Include& include) {
  const std::vector<std::string> from = Split(include.file);
  const std::vector<std::string> to = Split(include.target);
  const std::string& top = to[0];
  const bool toProject = include.quoted && to.size() > 1;

  if (!toProject) {
    for (const Library& library : Libraries()) {
      if (!std::regex_search(include.target, library.include)) continue;
      const bool placed = std::any_of(library.places.begin(), library.places.end(),
                                      [&](const std::string& place) { return StartsWith(include.file, place); });
      if (!placed) return library.name + " is not used here";
      // A module's public headers are what the rest of the code sees.
      if (from[0] == "platform" && from.size() == 3 && fs::path(include.file).extension() != ".cpp") {
        return "a public engine header exposes " + library.name;
      }
    }
    return "";
  }

  if (top == "tests" && from[0] != "tests") return "only tests include test support";
  if (top == "bench" && from[0] != "bench") return "only benchmarks include benchmark support";
  if (top == "tools" && from[0] != "tools") return "only developer tools include tool code";
  if (top == "util") return "";

  const bool toGame = Contains(GameTops(), top);
  if (top != "platform" && !toGame && top != "tests" && top != "bench" && top != "tools")
    return "not a folder of the code base";

  if (top == "platform") {
    if (to.size() < 3 || FindLayer(ENGINE_LAYERS, to[1]) == nullptr) return "not an engine module";
    // A module's detail/ and other sub-folders are its own, and its tests'.
    if (to.size() > 3) {
      const std::string owner = "platform/" + to[1] + "/";
      if (!StartsWith(include.file, owner) && !StartsWith(include.file, "tests/" + owner)) {
        return "reaches into the internals of " + to[1];
      }
    }
  }

  if (from[0] == "util") return "util includes only util";
  if (from[0] == "platform") {
    if (top != "platform") return "the engine includes only the engine and util";
    const Layer* layer = FindLayer(ENGINE_LAYERS, from[1]);
    if (layer == nullptr) return "the including module is not in the layering table";
    if (to[1] != from[1] && !Contains(layer->uses, to[1])) return from[1] + " may not include " + to[1];
    return "";
  }
  const int fromPlace = GamePlace(include.file);
  const int toPlace = GamePlace(include.target);
  if (fromPlace >= 0 && toGame && toPlace > fromPlace) {
    for (const std::string& exception : GAME_ORDER_EXCEPTIONS) {
      if (StartsWith(include.file, exception)) return "";
    }
    return GAME_ORDER[static_cast<std::size_t>(fromPlace)].path + " may not include " +
           GAME_ORDER[static_cast<std::size_t>(toPlace)].path + ", which sits above it";
  }
  return "";
}

TEST(Layering, TheEngineTableListsEachModuleOnceAndOnlyLowerModules) {
  std::set<std::string> below;
  for (const Layer& layer : ENGINE_LAYERS) {
    SCOPED_TRACE(layer.module);
    EXPECT_TRUE(fs::is_directory(fs::path(GAME_SOURCE_DIR) / "platform" / layer.module));
    for (const std::string& use : layer.uses) EXPECT_TRUE(below.count(use)) << use << " is not listed before it";
    EXPECT_TRUE(below.insert(layer.module).second) << "listed twice";
  }
  // Every folder of platform/ is a module in the table.
  for (const auto& entry : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "platform")) {
    if (entry.is_directory()) {
      EXPECT_TRUE(below.count(entry.path().filename().string())) << entry.path();
    }
  }
}

TEST(Layering, EveryIncludeKeepsToTheLayers) {
  const std::vector<Include> includes = AllIncludes();
  ASSERT_GT(includes.size(), 100u) << "the scan found almost nothing: is GAME_SOURCE_DIR right?";
  std::string report;
  for (const Include& include : includes) {
    const std::string why = Breach(include);
    if (!why.empty()) {
      report += include.file + ":" + std::to_string(include.line) + ": " + include.target + ": " + why + "\n";
    }
  }
  EXPECT_EQ(report, "");
}

// The scan itself: a few includes that must be refused, each for its own rule.
TEST(Layering, RefusesIncludesThatBreakEachRule) {
  struct Case {
    Include include;
    bool refused;
  };
  const Case cases[] = {
      {{"platform/base/log.cpp", 1, "platform/scene/scene.h", true}, true},
      {{"platform/scene/scene.cpp", 1, "platform/base/log.h", true}, false},
      {{"platform/ui_toolkit/image.cpp", 1, "platform/render/detail/x.h", true}, true},
      {{"tests/platform/render/x_test.cpp", 1, "platform/render/detail/x.h", true}, false},
      {{"core/x.cpp", 1, "platform/physics/box2d/world.h", true}, true},
      {{"platform/physics/box2d/world.h", 1, "box2d/box2d.h", false}, false},
      {{"platform/physics/rigidbody2d.cpp", 1, "box2d/box2d.h", false}, true},
      {{"platform/render/texture.h", 1, "SDL.h", false}, true},
      {{"platform/render/texture.cpp", 1, "SDL.h", false}, false},
      {{"core/x.cpp", 1, "SDL_mixer.h", false}, true},
      {{"platform/scene/engine.cpp", 1, "core/game_manager.h", true}, true},
      {{"util/vector.h", 1, "platform/base/log.h", true}, true},
      {{"core/x.cpp", 1, "tests/support/engine_test_support.h", true}, true},
      {{"core/x.cpp", 1, "platform/nowhere/x.h", true}, true},
      {{"core/x.cpp", 1, "nlohmann/json.hpp", false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include.file + " -> " + c.include.target);
    EXPECT_EQ(!Breach(c.include).empty(), c.refused) << Breach(c.include);
  }
}

// The game's order: a few includes each way across it.
TEST(Layering, RefusesGameIncludesAgainstTheOrder) {
  struct Case {
    Include include;
    bool refused;
  };
  const Case cases[] = {
      // Down the order, or within a folder.
      {{"core/user_data.cpp", 1, "services/prefs/sdk_prefs.h", true}, false},
      {{"world/wood.cpp", 1, "feedback/audio_manager.h", true}, false},
      {{"shooting/player/player.cpp", 1, "shooting/aiming/aim_system.h", true}, false},
      {{"ui/game_play_ui.h", 1, "shooting/player/player_views.h", true}, false},
      {{"app/persistent_scene.cpp", 1, "app/assembly/game_initializer.h", true}, false},
      {{"app/assembly/human_templates.cpp", 1, "shooting/player/player.h", true}, false},
      // Up the order.
      {{"services/prefs/sdk_prefs.cpp", 1, "core/user_data.h", true}, true},
      {{"services/prefs/sdk_prefs.cpp", 1, "services/remote_config.h", true}, true},
      {{"core/level_info.h", 1, "characters/enemy.h", true}, true},
      {{"feedback/d2d_explosion_hdx.cpp", 1, "world/bomb_map.h", true}, true},
      {{"characters/enemy_manager.cpp", 1, "shooting/player/player.h", true}, true},
      {{"shooting/player/player.cpp", 1, "ui/game_play_ui.h", true}, true},
      {{"shooting/player/player_resources_controller.cpp", 1, "presentation/fx_manager.h", true}, true},
      {{"shooting/guns/gun_art.h", 1, "app/assembly/bullet_templates.h", true}, true},
      {{"ui/end_level_panel.cpp", 1, "ads/audience_manager.h", true}, true},
      {{"ads/audience_manager.cpp", 1, "analytics/tracker.h", true}, true},
      {{"app/assembly/game_initializer.cpp", 1, "app/game_app.h", true}, true},
      // The game manager alone reaches up; the rest of core/ does not.
      {{"core/game_manager.cpp", 1, "characters/enemy_manager.h", true}, false},
      {{"core/game_manager.h", 1, "ui/end_level_panel.h", true}, false},
      {{"core/save_helper.cpp", 1, "ui/end_level_panel.h", true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include.file + " -> " + c.include.target);
    EXPECT_EQ(!Breach(c.include).empty(), c.refused) << Breach(c.include);
  }
  EXPECT_EQ(Breach({"characters/enemy_manager.cpp", 1, "shooting/player/player.h", true}),
            "characters may not include shooting, which sits above it");
}

// The order names each folder once; every folder it names is in the tree unless it is still to
// come, and every folder of the tree that holds code is scanned.
TEST(Layering, TheGameOrderMatchesTheTree) {
  const fs::path root(GAME_SOURCE_DIR);
  std::set<std::string> listed;
  for (const GameFolder& folder : GAME_ORDER) {
    SCOPED_TRACE(folder.path);
    EXPECT_TRUE(listed.insert(folder.path).second) << "listed twice";
    EXPECT_EQ(fs::is_directory(root / folder.path), !folder.toCome)
        << (folder.toCome ? "is in the tree: it is no longer to come" : "is not in the tree");
  }
  const std::vector<std::string> scanned = CodeFolders();
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    // Build trees hold generated sources of their own.
    if (!entry.is_directory() || name[0] == '.' || fs::exists(entry.path() / "CMakeCache.txt")) continue;
    bool code = false;
    for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
      const std::string ext = file.path().extension().string();
      code = code || ext == ".h" || ext == ".cpp" || ext == ".hpp";
    }
    if (code) {
      EXPECT_TRUE(Contains(scanned, name)) << name << " holds code but is in no list of folders";
    }
  }
}

// Code of a class lives in the .cpp named after its header, so a reader finds it where they look
// first. Folders listed here are not held to it yet.
const std::vector<std::string> OWN_CPP_PENDING = {"platform/physics/", "platform/destructible/"};

TEST(Layering, EngineClassesAreDefinedInTheSourceNamedAfterTheirHeader) {
  static const std::regex declaration(R"(^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^{;]*)?\{)");
  static const std::regex definition(R"(^[^\s/#][^;{]*?\b(\w+)::~?\w+\()");
  const fs::path root(GAME_SOURCE_DIR);
  std::map<std::string, std::string> declaredIn;
  std::vector<fs::path> sources;
  for (const std::string& folder : {std::string("platform"), std::string("util")}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (entry.path().extension() == ".cpp") sources.push_back(entry.path());
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::smatch match;
      for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, declaration)) declaredIn.emplace(match[1], file);
      }
    }
  }
  std::string report;
  for (const fs::path& source : sources) {
    const std::string file = fs::relative(source, root).generic_string();
    const bool pending = std::any_of(OWN_CPP_PENDING.begin(), OWN_CPP_PENDING.end(),
                                     [&](const std::string& place) { return StartsWith(file, place); });
    if (pending) continue;
    std::ifstream in(source);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, match, definition)) continue;
      const auto header = declaredIn.find(match[1]);
      if (header == declaredIn.end()) continue;
      const std::string stem = header->second.substr(0, header->second.size() - 2);
      if (file != stem + ".cpp") report += file + ": " + line + " (declared in " + header->second + ")\n";
    }
  }
  EXPECT_EQ(report, "");
}

std::set<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

// Every source file of the tree is compiled into some target, and every compiled file is in the
// tree: a file in a list that CMake never reads would otherwise drop out of the build, its tests
// with it, without a sound.
TEST(Layering, EverySourceFileIsBuilt) {
  const fs::path root(GAME_SOURCE_DIR);
  const std::string rootPrefix = root.generic_string() + "/";
  std::set<std::string> built;
  const std::set<std::string> listed = Lines(GAME_BUILT_SOURCES);
  ASSERT_FALSE(listed.empty()) << "no list of built sources at " << GAME_BUILT_SOURCES;
  for (std::string source : listed) {
    if (StartsWith(source, rootPrefix)) source.erase(0, rootPrefix.size());
    // Sources CMake generates in the build tree are not the tree's.
    if (fs::path(source).is_absolute()) continue;
    if (fs::path(source).extension() == ".cpp") built.insert(fs::path(source).lexically_normal().generic_string());
  }
  std::set<std::string> tree;
  for (const std::string& folder : CodeFolders()) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".cpp") {
        tree.insert(fs::relative(entry.path(), root).generic_string());
      }
    }
  }
  std::string unbuilt;
  for (const std::string& file : tree) {
    if (!built.count(file)) unbuilt += file + "\n";
  }
  std::string missing;
  for (const std::string& file : built) {
    if (!tree.count(file)) missing += file + "\n";
  }
  EXPECT_EQ(unbuilt, "") << "in the tree but in no target";
  EXPECT_EQ(missing, "") << "built but not in the scanned folders";
}

}  // namespace
}  // namespace game
