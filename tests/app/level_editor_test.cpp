/*
 * Drives the level editor without a window and checks undo, saving and the refusal of bad records.
 * Each test builds a fixture that copies the shipped catalogue into a temporary folder, opens the
 * current session on that copy and builds an editor over record 0. Edits made through the editor
 * show at once in the session's catalogue, and Save writes that catalogue back to the copy, so the
 * tests compare both the records in memory and the files on disk.
 */
#include "app/level_editor.h"

#include "app/level_authoring_scene.h"
#include "app/level_instance.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/scene/time.h"
#include "tests/support/physics_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace game {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps newlines untranslated, so two reads are equal only when the bytes are. A
  // file that does not open reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string RecordText(const LevelInfo& level) {
  // Wrapping the record in a catalogue of one lets ToJson turn it into text, so one string
  // comparison covers every field it writes.
  LevelInfoSO one;
  one.levelInfos.push_back(level);
  return one.ToJson();
}

// The editor over a copy of the shipped catalogue, headless, without a window's frames.
struct EditorFixture : testing::PhysicsFixture {
  testing::TempDir dir{"level-editor"};
  fs::path catalogue = dir.path / "levels.json";
  // Optional, because the run takes the path of a file that the constructor body must copy first.
  std::optional<LevelEditorRun> run;
  LevelEditor* editor = nullptr;

  EditorFixture() {
    fs::copy_file(DataFolder::PathOf("levels.json"), catalogue);
    run.emplace(LevelEditorRunSettings{catalogue.string(), true, {}});
    std::string error;
    LevelEditorSession& session = CurrentLevelEditorSession();
    EXPECT_TRUE(session.Open(error)) << error;
    Camera* camera = nullptr;
    LevelInstance* instance = BuildLevelAuthoringObjects(session.catalogue, error, &camera);
    EXPECT_NE(instance, nullptr) << error;
    // ASSERT macros cannot be used in a constructor, so a failed build leaves the editor null and
    // each test checks for that before using it.
    if (!instance) return;
    instance->LoadRecord(0);
    editor = BuildLevelEditor(*instance, *camera);
  }
  ~EditorFixture() {
    // The time scale outlives the fixture, so it is put back for later tests. This body runs
    // before the members are destroyed, while the run still exists.
    Time::SetTimeScale(1.0f);
    LeaveAuthoring();
  }
  LevelEditorSession& session() { return CurrentLevelEditorSession(); }
};

TEST(LevelEditor, UndoTakesBackEachChangeInTurn) {
  EditorFixture f;
  ASSERT_NE(f.editor, nullptr);
  ASSERT_TRUE(f.editor->ShowRecord(3));
  const std::string original = RecordText(f.editor->record());
  f.editor->AddObject(EditorObjectKind::Wood);
  const std::string added = RecordText(f.editor->record());
  // Equal sizes after the addition show that the edit has already reached the session's catalogue,
  // with no save. The new wood is last in the list, which is why back() is used below.
  EXPECT_EQ(f.editor->record().woods.size(), f.session().catalogue->levelInfos[3].woods.size());
  const Vector2 size = f.editor->record().woods.back().size;
  f.editor->RotateSelected();
  EXPECT_EQ(f.editor->record().woods.back().size, (Vector2{size.y, size.x})) << "a quarter turn swaps the sides";
  f.editor->ResizeSelected({-5.0f, 0.0f});
  EXPECT_EQ(f.editor->record().woods.back().size.x, LevelEditor::MIN_SIZE) << "never below the smallest size";
  f.editor->DeleteSelected();
  EXPECT_EQ(RecordText(f.editor->record()), original);

  // Four edits were made: add, rotate, resize and delete. Three undos take back the last three and
  // leave the wood as first added; the fourth removes it.
  for (int i = 0; i < 3; ++i) f.editor->Undo();
  EXPECT_EQ(RecordText(f.editor->record()), added);
  f.editor->Undo();
  EXPECT_EQ(RecordText(f.editor->record()), original);
  // Showing record 3 was not an undo step, so a fifth undo finds nothing and the editor stays on
  // that record.
  f.editor->Undo();
  EXPECT_EQ(f.editor->status(), "nothing to undo");
  EXPECT_EQ(f.editor->record().levelID, 3);
}

TEST(LevelEditor, ARecordTheGameWouldRefuseIsNotSavedAndTheFieldIsNamed) {
  EditorFixture f;
  ASSERT_NE(f.editor, nullptr);
  const std::string before = ReadAll(f.catalogue);
  struct Fault {
    const char* name;
    void (*apply)(LevelInfoSO&);
    const char* field;
  };
  const Fault faults[] = {
      {"flat wood",
       [](LevelInfoSO& c) {
         c.levelInfos[5].woods.at(1).size = {0.0f, 0.3f};
       },
       "levelInfos[5].woods[1]"},
      {"enemy far away",
       [](LevelInfoSO& c) {
         c.levelInfos[1].enemies.at(0).pos = {20000.0f, 0.0f};
       },
       "levelInfos[1].enemies[0]"},
      {"unknown ground", [](LevelInfoSO& c) { c.levelInfos[2].groundInfo.groundSpriteShape = "ground_none"; },
       "ground_none"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Each fault is written straight into the catalogue, past the editor, so the whole catalogue
    // is kept and restored. Otherwise the next fault would be tested along with this one and the
    // last save would fail.
    const LevelInfoSO kept = *f.session().catalogue;
    fault.apply(*f.session().catalogue);
    EXPECT_FALSE(f.editor->Save());
    EXPECT_NE(f.editor->status().find(fault.field), std::string::npos) << f.editor->status();
    EXPECT_EQ(ReadAll(f.catalogue), before) << "nothing stored is lost";
    // The fixture copies only levels.json, so a solutions file here could only have come from the
    // refused save.
    EXPECT_FALSE(fs::exists(f.dir.path / "solutions.json"));
    *f.session().catalogue = kept;
  }
  EXPECT_TRUE(f.editor->Save()) << f.editor->status();
}

TEST(LevelEditor, ANewRecordIsSavedAtTheEndWithItsIndexAndWithoutAPlan) {
  EditorFixture f;
  ASSERT_NE(f.editor, nullptr);
  const std::size_t shipped = f.session().catalogue->levelInfos.size();
  f.editor->NewRecord();
  ASSERT_TRUE(f.editor->Save()) << f.editor->status();
  // The status counts levels from one while levelID counts from zero: with 20 shipped records the
  // new one has levelID 20 and is reported as level 21.
  EXPECT_NE(f.editor->status().find("not proven: level " + std::to_string(shipped + 1)), std::string::npos);

  LevelInfoSO saved;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(f.catalogue.string(), saved, error)) << error;
  ASSERT_EQ(saved.levelInfos.size(), shipped + 1);
  for (std::size_t i = 0; i < saved.levelInfos.size(); ++i) EXPECT_EQ(saved.levelInfos[i].levelID, static_cast<int>(i));
  LevelSolutions plans;
  ASSERT_TRUE(LevelSolutions::Load((f.dir.path / "solutions.json").string(), plans, error)) << error;
  // Plans refer to records by index, so the new record's plan would carry the index equal to the
  // shipped count. Every stored plan must lie below it.
  for (const LevelSolution& plan : plans.solutions) EXPECT_LT(plan.level, static_cast<int>(shipped));
  EXPECT_FALSE(fs::exists(f.catalogue.string() + ".saving"));
}

}  // namespace
}  // namespace game
