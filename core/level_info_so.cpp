#include "core/level_info_so.h"

#include "platform/base/log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace game {
namespace {

using nlohmann::json;

constexpr std::array<const char*, 3> LEVEL_TYPE_NAMES = {"Campaign", "Challenge", "Bonus"};
constexpr std::array<const char*, 2> ENEMY_TYPE_NAMES = {"Normal", "Grenade"};

// Reads one record, field by field; the first fault stops it with a message
// naming the field by its path inside the record.
class RecordReader {
 public:
  explicit RecordReader(std::string& problem) : problem_(problem) {}

  bool Record(const json& record, int index, LevelInfo& out) {
    if (!record.is_object()) return Fail("", "expected an object");
    std::int64_t levelID = 0;
    if (!Int(record, "levelID", levelID)) return false;
    if (levelID != index) {
      return Fail("levelID", "is " + std::to_string(levelID) + " but the record's index is " + std::to_string(index));
    }
    out.levelID = index;
    int type = 0;
    if (!Name(record, "levelType", LEVEL_TYPE_NAMES, type)) return false;
    out.levelType = static_cast<LevelType>(type);

    const json* ground = Field(record, "groundInfo");
    if (!ground) return false;
    if (!ground->is_object()) return Fail("groundInfo", "expected an object");
    prefix_ = "groundInfo.";
    if (!Vec2(*ground, "centerPos", out.groundInfo.centerPos)) return false;
    if (!Text(*ground, "groundSpriteShape", out.groundInfo.groundSpriteShape)) return false;
    prefix_.clear();

    if (!MapObjects(record, "stones", out.stones)) return false;
    if (!MapObjects(record, "roundStones", out.roundStones)) return false;
    if (!MapObjects(record, "woods", out.woods)) return false;
    if (!Enemies(record, out.enemies)) return false;
    if (!Points(record, "bombMapPositions", out.bombMapPositions)) return false;
    if (!Vec3(record, "oneShotPos", out.oneShotPos)) return false;
    return Vec2(record, "playerPos", out.playerPos);
  }

 private:
  bool Fail(const std::string& field, const std::string& what) {
    problem_ = field.empty() ? what : "field \"" + prefix_ + field + "\" " + what;
    return false;
  }

  const json* Field(const json& object, const std::string& field) {
    const auto it = object.find(field);
    if (it == object.end()) {
      Fail(field, "is missing");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const json& object, const std::string& field, std::int64_t& out) {
    const json* value = Field(object, field);
    if (!value) return false;
    if (!value->is_number_integer()) return Fail(field, "must be a whole number");
    out = value->get<std::int64_t>();
    return true;
  }

  template <std::size_t N>
  bool Name(const json& object, const std::string& field, const std::array<const char*, N>& names, int& out) {
    const json* value = Field(object, field);
    if (!value) return false;
    if (value->is_string()) {
      for (std::size_t i = 0; i < N; ++i) {
        if (value->get<std::string>() == names[i]) {
          out = static_cast<int>(i);
          return true;
        }
      }
    }
    std::string allowed;
    for (const char* name : names) allowed += std::string(allowed.empty() ? "" : ", ") + "\"" + name + "\"";
    return Fail(field, "must be one of " + allowed);
  }

  bool Text(const json& object, const std::string& field, std::string& out) {
    const json* value = Field(object, field);
    if (!value) return false;
    if (!value->is_string() || value->get<std::string>().empty()) return Fail(field, "must be a non-empty text");
    out = value->get<std::string>();
    return true;
  }

  bool Numbers(const json& value, const std::string& field, std::size_t count, float* out) {
    bool ok = value.is_array() && value.size() == count;
    // Numbers beyond a float's range would turn into infinities.
    for (std::size_t i = 0; ok && i < count; ++i) ok = value[i].is_number() && std::isfinite(value[i].get<float>());
    if (!ok) return Fail(field, count == 2 ? "must be [x, y] numbers" : "must be [x, y, z] numbers");
    for (std::size_t i = 0; i < count; ++i) out[i] = value[i].get<float>();
    return true;
  }

  bool Vec2(const json& object, const std::string& field, Vector2& out) {
    const json* value = Field(object, field);
    float xy[2];
    if (!value || !Numbers(*value, field, 2, xy)) return false;
    out = {xy[0], xy[1]};
    return true;
  }

  bool Vec3(const json& object, const std::string& field, Vector3& out) {
    const json* value = Field(object, field);
    float xyz[3];
    if (!value || !Numbers(*value, field, 3, xyz)) return false;
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
  }

  const json* Array(const json& object, const std::string& field) {
    const json* value = Field(object, field);
    if (value && !value->is_array()) {
      Fail(field, "must be an array");
      return nullptr;
    }
    return value;
  }

  bool MapObjects(const json& record, const std::string& field, std::vector<MapObjectInfo>& out) {
    const json* list = Array(record, field);
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string element = field + "[" + std::to_string(i) + "]";
      const json& item = (*list)[i];
      if (!item.is_object()) return Fail(element, "must be an object");
      MapObjectInfo info;
      prefix_ = element + ".";
      if (!Vec2(item, "centerPos", info.centerPos) || !Vec2(item, "size", info.size)) return false;
      prefix_.clear();
      out.push_back(info);
    }
    return true;
  }

  bool Enemies(const json& record, std::vector<EnemyInfo>& out) {
    const json* list = Array(record, "enemies");
    if (!list) return false;
    // The win is declared when the last enemy dies: a level without one could never end.
    if (list->empty()) return Fail("enemies", "must hold at least one enemy");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string element = "enemies[" + std::to_string(i) + "]";
      const json& item = (*list)[i];
      if (!item.is_object()) return Fail(element, "must be an object");
      EnemyInfo info;
      int type = 0;
      prefix_ = element + ".";
      if (!Name(item, "type", ENEMY_TYPE_NAMES, type) || !Vec2(item, "pos", info.pos)) return false;
      prefix_.clear();
      info.type = static_cast<EnemyType>(type);
      out.push_back(info);
    }
    return true;
  }

  bool Points(const json& record, const std::string& field, std::vector<Vector2>& out) {
    const json* list = Array(record, field);
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
      float xy[2];
      if (!Numbers((*list)[i], field + "[" + std::to_string(i) + "]", 2, xy)) return false;
      out.push_back({xy[0], xy[1]});
    }
    return true;
  }

  std::string& problem_;
  std::string prefix_;
};

// The shortest decimal that reads back as the same float, so the written
// catalogue says 2.6 where the author wrote 2.6.
double Authored(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::strtod(std::string(text, result.ptr).c_str(), nullptr);
}

json Vec(Vector2 v) { return json::array({Authored(v.x), Authored(v.y)}); }

}  // namespace

void LevelInfoSO::AddLevelData(LevelInfo levelInfo) {
  levelInfo.levelID = static_cast<int>(levelInfos.size());
  levelInfos.push_back(std::move(levelInfo));
}

bool LevelInfoSO::OverrideLevelDataByIndex(int index, const LevelInfo& levelInfo) {
  if (index < 0 || index >= static_cast<int>(levelInfos.size())) {
    Log::Error("level catalogue: no record " + std::to_string(index) + " to override (it holds " +
               std::to_string(levelInfos.size()) + ")");
    return false;
  }
  levelInfos[static_cast<std::size_t>(index)] = levelInfo;
  return true;
}

bool LevelInfoSO::Parse(std::string_view text, const std::string& sourceName, LevelInfoSO& out, std::string& error) {
  const json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    error = sourceName + ": not valid JSON";
    return false;
  }
  const auto list = root.is_object() ? root.find("levelInfos") : root.end();
  if (!root.is_object() || list == root.end() || !list->is_array()) {
    error = sourceName + ": field \"levelInfos\" must be an array of level records";
    return false;
  }
  if (list->empty()) {
    error = sourceName + ": field \"levelInfos\" holds no level";
    return false;
  }
  LevelInfoSO read;
  std::string problem;
  RecordReader reader(problem);
  for (std::size_t i = 0; i < list->size(); ++i) {
    LevelInfo info;
    if (!reader.Record((*list)[i], static_cast<int>(i), info)) {
      error = sourceName + ": record " + std::to_string(i) + ": " + problem;
      return false;
    }
    read.levelInfos.push_back(std::move(info));
  }
  out = std::move(read);
  return true;
}

bool LevelInfoSO::LoadFile(const std::string& path, LevelInfoSO& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return Parse(text, path, out, error);
}

std::string LevelInfoSO::ToJson() const {
  json list = json::array();
  for (const LevelInfo& level : levelInfos) {
    json record;
    record["levelID"] = level.levelID;
    record["levelType"] = LEVEL_TYPE_NAMES[static_cast<std::size_t>(level.levelType)];
    record["groundInfo"] = {{"centerPos", Vec(level.groundInfo.centerPos)},
                            {"groundSpriteShape", level.groundInfo.groundSpriteShape}};
    for (const auto& [field, objects] :
         {std::pair{"stones", &level.stones}, std::pair{"roundStones", &level.roundStones},
          std::pair{"woods", &level.woods}}) {
      json items = json::array();
      for (const MapObjectInfo& o : *objects) items.push_back({{"centerPos", Vec(o.centerPos)}, {"size", Vec(o.size)}});
      record[field] = items;
    }
    json enemies = json::array();
    for (const EnemyInfo& e : level.enemies) {
      enemies.push_back({{"type", ENEMY_TYPE_NAMES[static_cast<std::size_t>(e.type)]}, {"pos", Vec(e.pos)}});
    }
    record["enemies"] = enemies;
    json bombs = json::array();
    for (const Vector2& b : level.bombMapPositions) bombs.push_back(Vec(b));
    record["bombMapPositions"] = bombs;
    record["oneShotPos"] =
        json::array({Authored(level.oneShotPos.x), Authored(level.oneShotPos.y), Authored(level.oneShotPos.z)});
    record["playerPos"] = Vec(level.playerPos);
    list.push_back(record);
  }
  return json{{"levelInfos", list}}.dump(2);
}

}  // namespace game
