/*
 * Keeps the proven plans as a JSON file. Load reads each record with its nested shots, giving a
 * range for every number, and appends it to the list. Save sorts a copy, builds the whole text in
 * memory and only then touches the disk, so the two must agree on field names and ranges.
 */
#include "app/level_solutions.h"

#include "platform/base/data_reader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace game {

bool LevelSolutions::Load(const std::string& path, LevelSolutions& out, std::string& error) {
  return DataReader::ReadFileInto(
      path, out,
      [](DataRecord& root, LevelSolutions& into) {
        root.Records(
            "solutions",
            [&into](DataRecord& record, std::size_t) {
              LevelSolution solution;
              record.Read("level", solution.level, NumberLimits::Between(0, 10000));
              record.Read("gunID", solution.gunID, NumberLimits::Between(0, 100));
              record.Records(
                  "shots",
                  [&solution](DataRecord& shot, std::size_t) {
                    PlannedShot planned;
                    // The range equals PLAN_ANGLE_LIMIT either way, and the wait's upper end
                    // should be kept in step with what a play script accepts.
                    shot.Read("angle", planned.angle, NumberLimits::Between(-360.0, 360.0));
                    shot.Read("wait", planned.wait, NumberLimits::Between(0.0, 60.0));
                    solution.shots.push_back(planned);
                  },
                  1);
              record.Read("difficulty", solution.difficulty, NumberLimits::Between(0.0, 1.0));
              record.Read("forgiveness", solution.forgiveness, NumberLimits::Between(0.0, 1.0));
              into.solutions.push_back(std::move(solution));
            },
            0);
      },
      error);
}

bool LevelSolutions::Save(const std::string& path, std::string& error) const {
  // Sorting a copy keeps this method const and leaves the caller's order alone.
  std::vector<LevelSolution> sorted = solutions;
  std::sort(sorted.begin(), sorted.end(), [](const LevelSolution& a, const LevelSolution& b) {
    return a.level != b.level ? a.level < b.level : a.gunID < b.gunID;
  });
  std::ostringstream text;
  text << "{\n  \"solutions\": [\n";
  char number[32];
  // Fixed decimals keep the file's numbers uniform: a forgiveness of 0.98765 is stored as 0.988.
  // The shared buffer is copied into a string before the next call overwrites it.
  const auto fixed = [&number](float value, int decimals) {
    std::snprintf(number, sizeof number, "%.*f", decimals, static_cast<double>(value));
    return std::string(number);
  };
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const LevelSolution& s = sorted[i];
    text << "    {\"level\": " << s.level << ", \"gunID\": " << s.gunID << ", \"shots\": [";
    for (std::size_t k = 0; k < s.shots.size(); ++k) {
      // The solver rounds its swept angles to hundredths, so two decimals keep them: 37.5 is
      // written as 37.50.
      text << (k ? ", " : "") << "{\"angle\": " << fixed(s.shots[k].angle, 2)
           << ", \"wait\": " << fixed(s.shots[k].wait, 2) << "}";
    }
    // The last record gets no comma, since JSON allows none before the closing bracket.
    text << "], \"difficulty\": " << fixed(s.difficulty, 3) << ", \"forgiveness\": " << fixed(s.forgiveness, 3) << "}"
         << (i + 1 < sorted.size() ? "," : "") << "\n";
  }
  text << "  ]\n}\n";
  // Written beside the file and renamed over it: a run stopped halfway leaves the old solutions whole.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << text.str();
    // Flushing brings a write error, such as a full disk, into the stream's state before the test;
    // the block's end then closes the file ahead of the rename.
    file.flush();
    if (!file) {
      std::remove(temporary.c_str());
      error = "cannot write " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot replace " + path;
    return false;
  }
  return true;
}

}  // namespace game
