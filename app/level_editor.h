#pragma once

#include "app/level_prover.h"
#include "app/level_solutions.h"
#include "core/level_info.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {

class Camera;
class LevelInfoSO;
class LevelInstance;
class LineRenderer;
class RectTransform;
class Text;

/// What a run of the game tells the level editor.
struct LevelEditorRunSettings {
  /// The catalogue to edit and save (--levels-file); empty: the repository's data/levels.json.
  std::string levelsFile;
  /// Fixed frames (--fixed-dt): a proof's verdict is taken a fixed number of frames after it starts, waiting for
  /// the solver then if need be, so that a scripted run ends the same every time.
  bool lockstep = false;
  /// The solver program proofs run; empty: the one beside the running executable.
  std::string solverPath;
};

/// The editor's state for one run of the game, kept while its scene gives way to the game to play a level and
/// comes back: the catalogue being edited, the proven plans, the record on show, undo, the running proof.
struct LevelEditorSession {
  LevelEditorRunSettings settings;
  std::shared_ptr<LevelInfoSO> catalogue;
  std::string cataloguePath;
  std::string solutionsPath;
  LevelSolutions solutions;
  /// Levels changed since their plan was last proven (their stored plan may no longer hold).
  std::set<int> unproven;
  /// The verdicts of the proofs made in this run, by level.
  std::map<int, ProofVerdict> verdicts;
  int index = 0;
  /// Earlier states of the record on show, newest last.
  std::vector<LevelInfo> undo;
  bool grid = false;
  /// The game scene is playing the edited level and comes back here afterwards.
  bool playing = false;
  LevelProver prover;
  /// Frames since the running proof started.
  int proofFrames = 0;

  /// Reads the catalogue and its plans the first time the editor opens in a run; false with ERROR.
  bool Open(std::string& error);
};

/// The record a new level starts from: a flat ground (else the first shape there is), the player on the left, one
/// enemy on the right with the one-shot marker on it.
LevelInfo StarterLevel();

/// The session of the current run (one made on first use when the run made none).
LevelEditorSession& CurrentLevelEditorSession();

/// Makes the session of one run of the game and ends it (and any proof still running) with the run.
class LevelEditorRun {
 public:
  explicit LevelEditorRun(LevelEditorRunSettings settings);
  ~LevelEditorRun();
  LevelEditorRun(const LevelEditorRun&) = delete;
  LevelEditorRun& operator=(const LevelEditorRun&) = delete;
};

/// The kinds of object the editor places and picks, in the order a press picks them when they overlap.
enum class EditorObjectKind { OneShotSign, Bomb, Enemy, Player, RoundStone, Stone, Wood, Ground };

/// The level editor on the authoring scene: pick a record or start a new one; drag objects with the pointer; turn
/// and resize the platforms; add objects from a palette, delete them; choose the ground's shape and the level's
/// kind; snap to a grid; undo; play the level in the game and come back; prove it with the solver in the background;
/// save the catalogue and the plans. Every change goes into the edited record at once (through the LevelInstance's
/// capture), which is what play, prove and save use.
class LevelEditor : public Component {
 public:
  GAME_COMPONENT(LevelEditor)

  /// Grid step, world units, and the step of one resize, and the smallest size a control leaves a platform.
  static constexpr float GRID_STEP = 0.25f;
  static constexpr float RESIZE_STEP = 0.25f;
  static constexpr float MIN_SIZE = 0.25f;
  /// Frames after which a lockstep run takes the verdict of a proof.
  static constexpr int LOCKSTEP_PROOF_FRAMES = 60;

  void Start() override;
  /// The pointer's press, drag and release over the play field; the proof's progress; the selection's frame.
  void Update() override;

  /// Shows record INDEX (kept edits of the one left stay in the edited catalogue); false for one outside.
  bool ShowRecord(int index);
  void StepRecord(int step);
  /// Appends a record to start from: a flat ground, the player, one enemy.
  void NewRecord();
  /// Adds an object of KIND to the record, in the middle of the field, and selects it.
  void AddObject(EditorObjectKind kind);
  void DeleteSelected();
  /// A quarter turn of the selected platform: its width and height swap (a record keeps no other turn).
  void RotateSelected();
  /// Grows (or shrinks) the selected platform by DELTA, never below MIN_SIZE.
  void ResizeSelected(Vector2 delta);
  void CycleGroundShape();
  void CycleLevelType();
  void ToggleGrid();
  void Undo();
  /// Plays the record in the game scene; the editor opens again when the level ends or its button is pressed.
  void Play();
  /// Starts proving the record in the background.
  void Prove();
  /// Writes the catalogue and the plans, each through a temporary file renamed over the old one, once the whole
  /// catalogue reads back as the game reads it; otherwise nothing is written and the status names the field.
  bool Save();

  /// The record on show, as edited.
  const LevelInfo& record() const;
  const std::string& status() const { return status_; }

  Ref<LevelInstance> instance;
  Ref<Camera> camera;
  Ref<Text> statusText;
  Ref<Text> recordText;
  Ref<Text> shapeText;
  Ref<Text> kindText;
  Ref<Text> gridText;
  Ref<Text> verdictText;
  Ref<RectTransform> progressBar;
  Ref<RectTransform> progressFill;
  Ref<LineRenderer> aimLine;
  Ref<LineRenderer> selectionFrame;

 private:
  struct Selection {
    EditorObjectKind kind = EditorObjectKind::Ground;
    int index = 0;
  };
  LevelInfo& EditedRecord();
  /// Before a change: the record as it is goes on the undo stack, a running proof is dropped.
  void BeginChange();
  /// After the objects were moved in the scene: their capture becomes the record.
  void CommitCapture();
  /// After the record was changed: the scene is built from it again.
  void Rebuild();
  std::optional<Selection> Pick(Vector2 world) const;
  Transform* ObjectOf(const Selection& selection) const;
  bool Bounds(const Selection& selection, Vector2& min, Vector2& max) const;
  void Refresh();
  void ShowVerdict();
  void SetStatus(std::string text);
  Vector2 Snap(Vector2 p) const;

  std::optional<Selection> selected_;
  bool dragging_ = false;
  bool moved_ = false;
  Vector2 grabOffset_;
  std::string status_;
};

/// Builds the editor's controls on the authoring scene around INSTANCE, seen through CAMERA.
LevelEditor* BuildLevelEditor(LevelInstance& instance, Camera& camera);

/// On the game scene while it plays a level for the editor: a button back, and the way back by itself a few
/// seconds after the level ends.
void AttachEditorReturn();

}  // namespace game
