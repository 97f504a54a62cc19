/*
 * Converts the level catalogue between JSON text and LevelInfo records. Parse and LoadFile hand
 * the same walk, ReadCatalogue, to DataReader, so text and files meet the same checks; the walk
 * calls ReadLevel for each record, which calls ReadMapObjects for its three object lists. ToJson
 * writes the same field names and type names back, so a field added or renamed on one side must
 * change on the other too. A record's levelID must equal its position: AddLevelData sets it so,
 * and ReadLevel refuses a record where it differs.
 */
#include "core/level_info_so.h"

#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <utility>

namespace game {
namespace {

using nlohmann::json;

// The order must follow LevelType's values, because ToJson uses the cast value as the index: Bonus
// is 2 and gives the third name.
constexpr std::array<const char*, 3> LEVEL_TYPE_NAMES = {"Campaign", "Challenge", "Bonus"};
constexpr std::array<const char*, 2> ENEMY_TYPE_NAMES = {"Normal", "Grenade"};

// Positions and sizes reach drawing and physics: beyond this many units from
// the origin a value is an authoring slip, never a level.
constexpr double WORLD_LIMIT = 10000.0;
constexpr NumberLimits POSITION = NumberLimits::Between(-WORLD_LIMIT, WORLD_LIMIT);
constexpr NumberLimits SIZE = NumberLimits::Above(0.0, WORLD_LIMIT);

void ReadMapObjects(DataRecord& record, const char* field, std::vector<MapObjectInfo>& out) {
  record.Records(field, [&out](DataRecord& item, std::size_t) {
    MapObjectInfo info;
    item.Read("centerPos", info.centerPos, POSITION);
    item.Read("size", info.size, SIZE);
    out.push_back(info);
  });
}

void ReadLevel(DataRecord& record, std::size_t index, LevelInfo& level) {
  record.Read("levelID", level.levelID);
  // Compared only while the record is ok, so a levelID that could not be read is not reported
  // again as a mismatch. The third record, index 2, must say 2.
  if (record.ok() && level.levelID != static_cast<int>(index)) {
    record.Fail("levelID",
                "is " + std::to_string(level.levelID) + " but the record's index is " + std::to_string(index));
  }
  record.Choice("levelType", level.levelType, LEVEL_TYPE_NAMES);
  record.Object("groundInfo", [&level](DataRecord& ground) {
    ground.Read("centerPos", level.groundInfo.centerPos, POSITION);
    ground.Read("groundSpriteShape", level.groundInfo.groundSpriteShape);
  });
  ReadMapObjects(record, "stones", level.stones);
  ReadMapObjects(record, "roundStones", level.roundStones);
  ReadMapObjects(record, "woods", level.woods);
  record.Records("enemies", [&level](DataRecord& item, std::size_t) {
    EnemyInfo info;
    item.Choice("type", info.type, ENEMY_TYPE_NAMES);
    item.Read("pos", info.pos, POSITION);
    level.enemies.push_back(info);
  });
  // Legal: such a level never wins by itself, and the player skips or replays it.
  if (record.ok() && level.enemies.empty()) {
    record.Warn("enemies", "is empty: the level never wins by itself and can only be skipped or replayed");
  }
  record.Read("bombMapPositions", level.bombMapPositions, POSITION);
  record.Read("oneShotPos", level.oneShotPos, POSITION);
  record.Read("playerPos", level.playerPos, POSITION);
}

void ReadCatalogue(DataRecord& root, LevelInfoSO& catalogue) {
  root.Records(
      "levelInfos",
      [&catalogue](DataRecord& record, std::size_t index) {
        LevelInfo level;
        ReadLevel(record, index, level);
        catalogue.levelInfos.push_back(std::move(level));
      },
      1);
}

// The shortest decimal that reads back as the same float, so the written
// catalogue says 2.6 where the author wrote 2.6.
double Authored(float value) { return std::strtod(ShortestText(value).c_str(), nullptr); }

// JSON numbers are doubles, and widening 2.6f directly would write 2.5999999046325684; Authored
// makes it 2.6.
json Vec(Vector2 v) { return json::array({Authored(v.x), Authored(v.y)}); }

}  // namespace

void LevelInfoSO::AddLevelData(LevelInfo levelInfo) {
  // Taken before the push, while the size still equals the new record's position: with five
  // records stored, the new one gets 5.
  levelInfo.levelID = static_cast<int>(levelInfos.size());
  levelInfos.push_back(std::move(levelInfo));
}

bool LevelInfoSO::OverrideLevelDataByIndex(int index, const LevelInfo& levelInfo) {
  // The size is cast so that both comparisons are signed. With three records, 0 to 2 pass, and -1
  // and 3 are refused.
  if (index < 0 || index >= static_cast<int>(levelInfos.size())) {
    Log::Error("level catalogue: no record " + std::to_string(index) + " to override (it holds " +
               std::to_string(levelInfos.size()) + ")");
    return false;
  }
  // The levelID is stored as given; if it differs from the index, ReadLevel refuses the text
  // ToJson makes of this catalogue.
  levelInfos[static_cast<std::size_t>(index)] = levelInfo;
  return true;
}

bool LevelInfoSO::Parse(std::string_view text, const std::string& sourceName, LevelInfoSO& out, std::string& error) {
  return DataReader::ReadInto(text, sourceName, out, ReadCatalogue, error);
}

bool LevelInfoSO::LoadFile(const std::string& path, LevelInfoSO& out, std::string& error) {
  return DataReader::ReadFileInto(path, out, ReadCatalogue, error);
}

std::string LevelInfoSO::ToJson() const {
  json list = json::array();
  for (const LevelInfo& level : levelInfos) {
    json record;
    record["levelID"] = level.levelID;
    record["levelType"] = LEVEL_TYPE_NAMES[static_cast<std::size_t>(level.levelType)];
    record["groundInfo"] = {{"centerPos", Vec(level.groundInfo.centerPos)},
                            {"groundSpriteShape", level.groundInfo.groundSpriteShape}};
    // The three lists have the same element type, so one loop writes them all; the pairs hold
    // pointers to avoid copying the vectors.
    for (const auto& [field, objects] :
         {std::pair{"stones", &level.stones}, std::pair{"roundStones", &level.roundStones},
          std::pair{"woods", &level.woods}}) {
      // Starts as an explicit array so that an empty list is written as [], where a default json
      // value would be written as null.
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
  // The inner braces form a key and value pair, which makes the root an object holding levelInfos,
  // the field ReadCatalogue asks for.
  return json{{"levelInfos", list}}.dump(2);
}

}  // namespace game
