/*
 * Runs an in-game editor for the level catalogue: the author drags, adds, turns and resizes
 * objects, and can have a level proven winnable, played or saved. The state lives in one
 * LevelEditorSession per process, not in the LevelEditor component, so it outlasts the change to
 * the game scene and back. Tools change the record first and then rebuild the scene from it; a
 * drag goes the other way, moving the scene object and reading the record back on release. An edit
 * must call BeginChange before it touches the record, as that keeps the undo copy and marks the
 * level unproven. A proof runs beside the editor, and Update collects its verdict. The session has
 * to be opened before a record is read.
 */
#include "app/level_editor.h"

#include "app/level_authoring_scene.h"
#include "app/level_instance.h"
#include "app/persistent_scene.h"
#include "core/event_id.h"
#include "core/level_info_so.h"
#include "core/subscription_list.h"
#include "core/user_data.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player.h"
#include "ui/ui_look.h"
#include "world/ground.h"
#include "world/ground_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(LevelEditor)

namespace {

namespace fs = std::filesystem;

// Workers the solver takes for a proof: a share of the machine, leaving the editor and the rest room.
constexpr int PROOF_JOBS = 2;
// Each undo step is a whole copy of the record, so the list is bounded; the 201st step pushes out
// the oldest.
constexpr std::size_t MAX_UNDO = 200;
// The play field between the editor's bars, reference pixels from the bottom: presses there pick objects.
constexpr float FIELD_BOTTOM = 480.0f;
// Both limits are exclusive and are tested only at the press, so a drag begun in the field may
// carry on over the bars.
constexpr float FIELD_TOP = 1540.0f;
// Half extents of what a press grabs, world units: a character's body around its position, a bomb, the marker.
constexpr Vector2 HUMAN_GRAB_MIN{-0.45f, -0.6f};
// The box is not centred on the position: it reaches 0.6 down and 1.1 up. An enemy at (2.5, -2.6)
// is grabbed from x 2.05 to 2.95 and from y -3.2 to -1.5.
constexpr Vector2 HUMAN_GRAB_MAX{0.45f, 1.1f};
constexpr float BOMB_GRAB_RADIUS = 0.3f;
// Used as half the side of a square, not as a circle: Bounds answers boxes for every kind.
constexpr float SIGN_GRAB_RADIUS = 0.3f;
// World units. It is only the length of the line drawn and says nothing of how far the shot flies.
constexpr float AIM_LINE_LENGTH = 6.0f;
// Seconds after a played level ends before the editor opens again.
constexpr float RETURN_DELAY_SECONDS = 3.0f;
// Width of the bar when the proof's progress is 1, reference pixels; ShowVerdict scales the fill
// from it.
constexpr float PROGRESS_WIDTH = 760.0f;
// Indexed by the number of the LevelType. CycleLevelType wraps at 3 and Refresh clamps to 0..2, so
// a further kind needs all three places changed.
constexpr const char* LEVEL_TYPE_NAMES[] = {"Campaign", "Challenge", "Bonus"};

const Color PANEL_TOP = Color::FromBytes(40, 52, 82, 225);
const Color PANEL_BOTTOM = Color::FromBytes(24, 32, 56, 235);
const Color PANEL_EDGE = Color::FromBytes(12, 16, 30);
const Color BLUE = Color::FromBytes(70, 140, 235);
const Color GREEN = Color::FromBytes(76, 186, 88);
const Color ORANGE = Color::FromBytes(240, 150, 50);
const Color RED = Color::FromBytes(226, 72, 64);
const Color PURPLE = Color::FromBytes(150, 96, 220);
const Color GREY = Color::FromBytes(120, 130, 150);
const Color SELECTION = Color::FromBytes(255, 220, 60);

// Owner of the one session. Being a function's static it is made at first use, and LevelEditorRun
// fills and empties it; a reference to the session is good only until then.
std::unique_ptr<LevelEditorSession>& SessionSlot() {
  static std::unique_ptr<LevelEditorSession> session;
  return session;
}

// The process id keeps two editors on one machine apart: process 4321 gets
// physics-shooter-editor-4321. The path is the same at each call within a process, which is how
// the end of the run finds the folder to remove.
std::string WorkFolder() {
  return (fs::temp_directory_path() / ("physics-shooter-editor-" + std::to_string(getpid()))).string();
}

// TEXT into the file TEMPORARY, whole; false with ERROR when it cannot be written.
bool WriteTemporary(const std::string& text, const std::string& temporary, std::string& error) {
  {
    // The inner block closes the file before the function answers, so the caller may rename it at
    // once.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes the buffered text out before the stream is tested; without it a full disk could show
    // only at the closing, after the answer was given.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  return true;
}

// The label's measures follow from the button's: 100 high gives a font of 42 in a box 60 high,
// raised by 6 pixels. A caller whose label changes later takes the Text through labelOut.
Button* AddLabelButton(Transform* parent, const char* name, const std::string& label, Vector2 position, Vector2 size,
                       Color base, std::function<void()> onClick, Text** labelOut = nullptr) {
  RectTransform* rt = ui_look::Element(name, parent, {0.0f, 0.0f}, position, size);
  Image* face = art::AddSliced(*rt, art::ButtonFace(200, static_cast<int>(size.y), base));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.94f;
  Text* text = ui_look::AddText(rt, label, {0.5f, 0.5f}, {0.0f, size.y * 0.06f}, {size.x - 26.0f, size.y * 0.6f},
                                static_cast<int>(size.y * 0.42f));
  if (labelOut) *labelOut = text;
  // The listener owns the callable from here on, so callers may pass temporaries.
  button->onClick.AddListener([action = std::move(onClick)] { action(); });
  return button;
}

// The panel takes pointer hits itself. Picking in the field does not depend on that: Update reads
// the pointer directly and tests its height.
RectTransform* AddPanel(Transform* parent, const char* name, Vector2 position, Vector2 size) {
  RectTransform* rt = ui_look::Element(name, parent, {0.0f, 0.0f}, position, size);
  art::AddSliced(*rt, art::Panel(200, 200, 28.0f, PANEL_TOP, PANEL_BOTTOM, PANEL_EDGE))->raycastTarget = true;
  return rt;
}

// The text is no raycast target, so a line laid over something else does not take its presses.
Text* AddLine(Transform* parent, const std::string& content, Vector2 position, Vector2 size, int fontSize,
              Color color = Color::white()) {
  Text* text = ui_look::AddText(parent, content, {0.0f, 0.0f}, position, size, fontSize, color);
  text->raycastTarget = false;
  return text;
}

// A fixed number of decimals: 0.3 with 2 gives "0.30". Text beyond 31 characters is cut off, never
// written past the buffer.
std::string Fixed(float value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

// Shared by the timer and the EDITOR button. The catalogue file is set back from the play copy
// before the scene loads; the session itself stays, so the record shown, the undo steps and the
// verdicts are still there.
void ReturnToEditor() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  session.playing = false;
  SetLevelCatalogueFile(session.settings.levelsFile);
  Engine::Current().LoadScene(LEVEL_AUTHORING_SCENE);
}

// On the game scene while it plays a level for the editor: back a few seconds after the level ends.
class EditorReturn : public Component {
 public:
  GAME_COMPONENT_INLINE(EditorReturn)

  // The author plays the level alone, as the solver proves it: the offers that open on their own stay closed. Woken
  // with the scene, before its first level loads.
  void Awake() override { KeepSelfOpeningPopupsClosed(); }
  // Subscribed only while enabled, so the event cannot reach the component after it was disabled.
  void OnEnable() override { subscriptions_.Register(this, EventID::EndLevel, &EditorReturn::HandleEventEndLevel); }
  void OnDisable() override { subscriptions_.RemoveAll(); }
  void Update() override {
    if (!ended_ || returned_) return;
    // Unscaled time, so slowed or stopped game time does not stretch the wait. With frames of 0.5
    // seconds the sixth counted update goes back.
    waited_ += Time::unscaledDeltaTime();
    if (waited_ < RETURN_DELAY_SECONDS) return;
    // Set before the scene change is asked for, so further updates of this scene do not ask again.
    returned_ = true;
    ReturnToEditor();
  }
  // Only notes the end; Update does the waiting. A second end event does not start the wait again,
  // as waited_ is not reset.
  void HandleEventEndLevel(const EventParam&) { ended_ = true; }

 private:
  SubscriptionList subscriptions_;
  bool ended_ = false;
  bool returned_ = false;
  float waited_ = 0.0f;
};

}  // namespace

// A set catalogue is the mark of an open session, so every scene build may call this and unsaved
// edits survive. It is set last: after a failure it is still null, and a later call reads the
// files again.
bool LevelEditorSession::Open(std::string& error) {
  if (catalogue) return true;
  cataloguePath =
      settings.levelsFile.empty() ? std::string(GAME_SOURCE_DIR) + "/data/levels.json" : settings.levelsFile;
  // The plans live beside the catalogue: /work/levels.json goes with /work/solutions.json. Save
  // writes there even when the plans were first read from the shipped file.
  solutionsPath = (fs::path(cataloguePath).parent_path() / "solutions.json").string();
  auto read = std::make_shared<LevelInfoSO>();
  // The order counts: the shapes have to be loaded before the catalogue's ground names can be
  // checked against them.
  if (!LevelInfoSO::LoadFile(cataloguePath, *read, error) || !GroundShapes::Load(error) ||
      !GroundShapes::CheckCatalogue(*read, cataloguePath, error)) {
    return false;
  }
  // A catalogue copied out on its own starts from the shipped plans, which hold for the levels it did not change.
  const std::string plans =
      fs::exists(solutionsPath) ? solutionsPath : std::string(GAME_SOURCE_DIR) + "/data/solutions.json";
  // No plans file at all is no error, the levels then just have no stored plan; a file that is
  // there but cannot be read stops the opening.
  if (fs::exists(plans) && !LevelSolutions::Load(plans, solutions, error)) return false;
  catalogue = std::move(read);
  index = 0;
  return true;
}

// The smallest set-up to start from: one enemy at the player's height, 5.5 units to the right,
// with the marker just above the enemy's position. The ground is the flat shape if there is one,
// else the first shape, else an empty name.
LevelInfo StarterLevel() {
  LevelInfo level;
  const std::vector<GroundShape>& shapes = GroundShapes::All();
  const bool flat = GroundShapes::Find("ground_flat") != nullptr;
  level.groundInfo = {{0.0f, -4.2f}, flat ? std::string("ground_flat") : (shapes.empty() ? "" : shapes.front().name)};
  level.playerPos = {-3.0f, -2.6f};
  level.enemies.push_back({EnemyType::Normal, {2.5f, -2.6f}});
  level.oneShotPos = {2.5f, -2.4f, 0.0f};
  return level;
}

// Never answers null: without a LevelEditorRun the session is made here with default settings. Its
// catalogue is still null until Open succeeds.
LevelEditorSession& CurrentLevelEditorSession() {
  std::unique_ptr<LevelEditorSession>& slot = SessionSlot();
  if (!slot) slot = std::make_unique<LevelEditorSession>();
  return *slot;
}

// Replaces whatever session there was, so the settings are in place before a scene first asks for
// them.
LevelEditorRun::LevelEditorRun(LevelEditorRunSettings settings) {
  SessionSlot() = std::make_unique<LevelEditorSession>();
  SessionSlot()->settings = std::move(settings);
}

LevelEditorRun::~LevelEditorRun() {
  // The session, and with it the prover that was given the work folder, goes before the folder
  // does.
  SessionSlot().reset();
  std::error_code ec;
  // With an error code the removal reports a failure instead of throwing, which a destructor must
  // not do; the failure is ignored.
  fs::remove_all(WorkFolder(), ec);
}

void LevelEditor::Start() {
  // Built again now that the scene runs: objects made while it was being built woke after their placing.
  Rebuild();
  ShowVerdict();
  SetStatus("drag objects; pick one to turn, resize or delete it");
}

// Needs an open session. An index outside the catalogue throws from at() rather than reading past
// the end.
const LevelInfo& LevelEditor::record() const {
  const LevelEditorSession& session = CurrentLevelEditorSession();
  return session.catalogue->levelInfos.at(static_cast<std::size_t>(session.index));
}

// The writable side of record(). Call BeginChange before altering what it answers, or the change
// can be neither undone nor seen as unproven.
LevelInfo& LevelEditor::EditedRecord() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  return session.catalogue->levelInfos.at(static_cast<std::size_t>(session.index));
}

// The text is also kept in status_ and logged, so a message is not lost when there is no text
// element to show it.
void LevelEditor::SetStatus(std::string text) {
  status_ = std::move(text);
  if (Text* line = statusText.Get()) line->text = status_;
  Log::Info("level editor: " + status_);
}

Vector2 LevelEditor::Snap(Vector2 p) const {
  if (!CurrentLevelEditorSession().grid) return p;
  return {std::round(p.x / GRID_STEP) * GRID_STEP, std::round(p.y / GRID_STEP) * GRID_STEP};
}

// Comes before every edit, while the record still holds the old state, since the undo step is a
// copy of the record as it stands.
void LevelEditor::BeginChange() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  session.undo.push_back(record());
  if (session.undo.size() > MAX_UNDO) session.undo.erase(session.undo.begin());
  // Only a proof of this very record is stopped, because it was started on the state now being
  // changed; a proof of another record runs on.
  if (session.prover.running() && session.prover.level() == session.index) {
    session.prover.Cancel();
    SetStatus("the level changed: its proof was stopped");
  }
  // The mark stays until a proof finds a plan. While it stands, Save leaves out the level's stored
  // plans and ShowVerdict does not show them.
  session.unproven.insert(session.index);
  session.verdicts.erase(session.index);
  ShowVerdict();
}

// The way from scene to record, used after a drag; Rebuild is the opposite way. The whole record
// is replaced by what the instance assembles, not just the object that moved.
void LevelEditor::CommitCapture() {
  LevelInstance* level = instance.Get();
  if (!level) return;
  level->UpdateObjectsDataToCache();
  EditedRecord() = level->AssembleLevelInfo(CurrentLevelEditorSession().index);
}

// The way from record to scene, after a tool changed the record. The selection outlives it because
// it is a kind and an index, looked up afresh by ObjectOf, and not a pointer to an object.
void LevelEditor::Rebuild() {
  LevelInstance* level = instance.Get();
  if (!level) return;
  level->LoadRecord(CurrentLevelEditorSession().index);
  Refresh();
}

// An index outside the catalogue, or a missing instance, answers false before anything has
// changed.
bool LevelEditor::ShowRecord(int index) {
  LevelEditorSession& session = CurrentLevelEditorSession();
  LevelInstance* level = instance.Get();
  if (!level || index < 0 || index >= static_cast<int>(session.catalogue->levelInfos.size())) return false;
  // Undo steps do not say which record they came from, and Undo writes into the current one: kept
  // over a change of record, they would overwrite another level. Showing the same record again
  // keeps them.
  if (index != session.index) session.undo.clear();
  session.index = index;
  selected_.reset();
  dragging_ = false;
  level->LoadRecord(index);
  Refresh();
  ShowVerdict();
  return true;
}

void LevelEditor::StepRecord(int step) {
  const LevelEditorSession& session = CurrentLevelEditorSession();
  const int count = static_cast<int>(session.catalogue->levelInfos.size());
  if (count == 0) return;
  // The remainder of a negative number is negative in C++, hence the second round. From index 0 of
  // 5, a step of -1 gives -1, then 4; from index 4, a step of 1 gives 0.
  ShowRecord(((session.index + step) % count + count) % count);
  // The session is held by reference, so this is already the new index.
  SetStatus("level " + std::to_string(session.index + 1) + " of " + std::to_string(count));
}

// The record goes to the end, so the indices of the others, and the plans and marks tied to them,
// stay right. It is marked unproven before it is shown, so the verdict line asks for a proof at
// once.
void LevelEditor::NewRecord() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  session.catalogue->AddLevelData(StarterLevel());
  const int index = static_cast<int>(session.catalogue->levelInfos.size()) - 1;
  session.unproven.insert(index);
  ShowRecord(index);
  SetStatus("new level " + std::to_string(index + 1) + ": not saved, not proven");
}

void LevelEditor::AddObject(EditorObjectKind kind) {
  BeginChange();
  LevelInfo& level = EditedRecord();
  // New objects come in above the ground's middle, a little apart from the last one of their kind.
  const auto spot = [this](std::size_t count) { return Snap({0.4f * static_cast<float>(count % 8), 0.5f}); };
  int index = 0;
  switch (kind) {
    case EditorObjectKind::Wood:
      // The count is taken before the new entry goes in: before snapping, the third wood lands at
      // x 2 * 0.4 = 0.8, and the ninth starts again at 0.
      level.woods.push_back({spot(level.woods.size()), {2.0f, 0.3f}});
      index = static_cast<int>(level.woods.size()) - 1;
      break;
    case EditorObjectKind::Stone:
      level.stones.push_back({spot(level.stones.size()), {1.0f, 0.5f}});
      index = static_cast<int>(level.stones.size()) - 1;
      break;
    case EditorObjectKind::RoundStone:
      // Both sides are equal, as a round stone's size is its diameter.
      level.roundStones.push_back({spot(level.roundStones.size()), {0.7f, 0.7f}});
      index = static_cast<int>(level.roundStones.size()) - 1;
      break;
    case EditorObjectKind::Enemy:
      level.enemies.push_back({EnemyType::Normal, spot(level.enemies.size())});
      index = static_cast<int>(level.enemies.size()) - 1;
      break;
    case EditorObjectKind::Bomb:
      level.bombMapPositions.push_back(spot(level.bombMapPositions.size()));
      index = static_cast<int>(level.bombMapPositions.size()) - 1;
      break;
    case EditorObjectKind::Ground:
    case EditorObjectKind::Player:
    case EditorObjectKind::OneShotSign:
      SetStatus("a level has one ground, one player and one marker");
      return;
  }
  Rebuild();
  // The new entry is the last of its list, and selecting it lets the tools act on it straight
  // away.
  selected_ = Selection{kind, index};
  SetStatus("added; drag it into place");
}

void LevelEditor::DeleteSelected() {
  if (!selected_) return SetStatus("pick an object first");
  // A copy, because selected_ is cleared below while the pick is still in use.
  const Selection pick = *selected_;
  if (pick.kind == EditorObjectKind::Ground || pick.kind == EditorObjectKind::Player ||
      pick.kind == EditorObjectKind::OneShotSign) {
    return SetStatus("the ground, the player and the marker stay; move them instead");
  }
  BeginChange();
  LevelInfo& level = EditedRecord();
  // Generic, since the lists hold different types. An index beyond the list's end erases nothing.
  const auto erase = [&pick](auto& list) {
    if (pick.index < static_cast<int>(list.size())) list.erase(list.begin() + pick.index);
  };
  if (pick.kind == EditorObjectKind::Wood) erase(level.woods);
  if (pick.kind == EditorObjectKind::Stone) erase(level.stones);
  if (pick.kind == EditorObjectKind::RoundStone) erase(level.roundStones);
  if (pick.kind == EditorObjectKind::Enemy) erase(level.enemies);
  if (pick.kind == EditorObjectKind::Bomb) erase(level.bombMapPositions);
  // The entries after the erased one move down by one: with wood 1 of three gone, index 1 would
  // now mean the former wood 2. Clearing the selection keeps a second DEL from hitting it.
  selected_.reset();
  Rebuild();
  SetStatus("deleted");
}

// A quarter turn is stored as swapped sides, not as an angle: 2.0 x 0.3 becomes 0.3 x 2.0, and a
// second turn brings it back. A round stone would look the same and is refused.
void LevelEditor::RotateSelected() {
  if (!selected_ || (selected_->kind != EditorObjectKind::Wood && selected_->kind != EditorObjectKind::Stone)) {
    return SetStatus("pick a wood or stone platform to turn");
  }
  BeginChange();
  LevelInfo& level = EditedRecord();
  auto& list = selected_->kind == EditorObjectKind::Wood ? level.woods : level.stones;
  Vector2& size = list.at(static_cast<std::size_t>(selected_->index)).size;
  std::swap(size.x, size.y);
  Rebuild();
  SetStatus("turned a quarter: " + Fixed(size.x, 2) + " x " + Fixed(size.y, 2));
}

void LevelEditor::ResizeSelected(Vector2 delta) {
  if (!selected_ || (selected_->kind != EditorObjectKind::Wood && selected_->kind != EditorObjectKind::Stone &&
                     selected_->kind != EditorObjectKind::RoundStone)) {
    return SetStatus("pick a platform or a round stone to resize");
  }
  // Only after the selection was accepted, so a refused press leaves no undo step and no unproven
  // mark.
  BeginChange();
  LevelInfo& level = EditedRecord();
  const auto index = static_cast<std::size_t>(selected_->index);
  Vector2* size = nullptr;
  if (selected_->kind == EditorObjectKind::Wood) size = &level.woods.at(index).size;
  if (selected_->kind == EditorObjectKind::Stone) size = &level.stones.at(index).size;
  if (selected_->kind == EditorObjectKind::RoundStone) {
    // A round stone has one size, its diameter, whichever way it is stretched.
    size = &level.roundStones.at(index).size;
    // The width wins when it is given, else the height counts: H- on a round stone shrinks both
    // sides by the same step.
    const float grow = delta.x != 0.0f ? delta.x : delta.y;
    delta = {grow, grow};
  }
  // Each side stops at MIN_SIZE, however often the button is pressed.
  size->x = std::max(MIN_SIZE, size->x + delta.x);
  size->y = std::max(MIN_SIZE, size->y + delta.y);
  Rebuild();
  SetStatus("size " + Fixed(size->x, 2) + " x " + Fixed(size->y, 2));
}

void LevelEditor::CycleGroundShape() {
  const std::vector<GroundShape>& shapes = GroundShapes::All();
  if (shapes.empty()) return;
  BeginChange();
  GroundInfo& ground = EditedRecord().groundInfo;
  const auto at = std::find_if(shapes.begin(), shapes.end(),
                               [&ground](const GroundShape& shape) { return shape.name == ground.groundSpriteShape; });
  // A name that is not among the shapes starts at the first one. With three shapes, index 2 goes
  // on to 3 % 3 = 0.
  const std::size_t next = at == shapes.end() ? 0 : (static_cast<std::size_t>(at - shapes.begin()) + 1) % shapes.size();
  ground.groundSpriteShape = shapes[next].name;
  Rebuild();
  SetStatus("ground " + ground.groundSpriteShape);
}

void LevelEditor::CycleLevelType() {
  BeginChange();
  LevelInfo& level = EditedRecord();
  // Goes round through 0, 1, 2 and back to 0.
  level.levelType = static_cast<LevelType>((static_cast<int>(level.levelType) + 1) % 3);
  // The instance has a levelType of its own, and CommitCapture replaces the record with what the
  // instance assembles. As no Rebuild follows here, the two are set equal by hand.
  if (LevelInstance* edited = instance.Get()) edited->levelType = level.levelType;
  Refresh();
  SetStatus(std::string("kind ") + LEVEL_TYPE_NAMES[static_cast<int>(level.levelType)]);
}

// A setting of the session and not of the level, so there is no undo step and no lost proof.
// Objects already placed stay where they are until they are dragged.
void LevelEditor::ToggleGrid() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  session.grid = !session.grid;
  Refresh();
  SetStatus(session.grid ? "objects snap to a grid of " + Fixed(GRID_STEP, 2) + " units" : "free placement");
}

// Puts the whole former record back and drops the step; there is no way forward again.
void LevelEditor::Undo() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  if (session.undo.empty()) return SetStatus("nothing to undo");
  EditedRecord() = session.undo.back();
  session.undo.pop_back();
  // Undo steps do not say whether their state was proven, so the level counts as changed even when
  // it is back to what was loaded.
  session.unproven.insert(session.index);
  session.verdicts.erase(session.index);
  selected_.reset();
  Rebuild();
  ShowVerdict();
  SetStatus("undone");
}

// The game reads its levels from a file, so the edited catalogue goes into a copy in the work
// folder; the author's own file is written by Save alone. The copy must first pass the checks a
// catalogue passes on opening.
void LevelEditor::Play() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  if (session.prover.running()) session.prover.Cancel();
  const std::string folder = WorkFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = (fs::path(folder) / "play-levels.json").string();
  std::string error;
  LevelInfoSO check;
  const std::string text = session.catalogue->ToJson();
  if (!LevelInfoSO::Parse(text, "the edited catalogue", check, error) ||
      !GroundShapes::CheckCatalogue(check, "the edited catalogue", error)) {
    return SetStatus("cannot play: " + error);
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return SetStatus("cannot write " + path);
  }
  {
    // The editor's own progress store: the game builds this record first, as a resumed game would.
    const SDKPrefs::Transaction saved;
    // The id counts from 0 and the number from 1: the third level is stored as 2 and 3. The block
    // ends the transaction before the scene is changed.
    UserData::SetCurrentLevelID(session.index);
    UserData::SetLevelNumber(session.index + 1);
  }
  // Only now, after every check: an early return above leaves the catalogue file setting as it
  // was.
  SetLevelCatalogueFile(path);
  session.playing = true;
  Log::Info("level editor: playing level " + std::to_string(session.index + 1));
  Engine::Current().LoadScene(PERSISTENT_SCENE);
}

// Only starts the proof; Update watches it and takes the verdict. The solver named in the settings
// is used, else the one beside the executable.
void LevelEditor::Prove() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  std::string error;
  LevelInfoSO check;
  if (!LevelInfoSO::Parse(session.catalogue->ToJson(), "the edited catalogue", check, error)) {
    return SetStatus("cannot prove: " + error);
  }
  const std::string solver =
      session.settings.solverPath.empty() ? LevelProver::SolverBesideExecutable() : session.settings.solverPath;
  if (!session.prover.Start(*session.catalogue, session.index, solver, WorkFolder(), PROOF_JOBS, error)) {
    return SetStatus("cannot prove: " + error);
  }
  // Counts from this proof's start; Update measures a lockstep run's fixed frame by it.
  session.proofFrames = 0;
  // The old verdict goes only once the new proof has started; a refused start leaves it showing.
  session.verdicts.erase(session.index);
  ShowVerdict();
  SetStatus("proving level " + std::to_string(session.index + 1) + " in the background");
}

// Works in stages, so that a failure does not leave a half-written file: check the text, write
// both files under temporary names, then rename them over the real ones. Answers true only when
// both are in place.
bool LevelEditor::Save() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  // The whole catalogue must read back as the game reads it, or nothing is written.
  const std::string text = session.catalogue->ToJson();
  // Read back only to check the text and count its levels; the session's catalogue stays as it is.
  LevelInfoSO check;
  std::string error;
  if (!LevelInfoSO::Parse(text, session.cataloguePath, check, error) ||
      !GroundShapes::CheckCatalogue(check, session.cataloguePath, error)) {
    SetStatus("not saved: " + error);
    return false;
  }
  // A plan proven before a level changed may no longer win it: only plans that still hold are kept.
  LevelSolutions plans = session.solutions;
  const int count = static_cast<int>(check.levelInfos.size());
  // Plans beyond the catalogue's end go as well. With five levels and level index 2 unproven, the
  // plans of 0, 1, 3 and 4 stay. This works on a copy, so a failed save costs the session nothing.
  std::erase_if(plans.solutions, [&session, count](const LevelSolution& s) {
    return s.level >= count || session.unproven.count(s.level) != 0;
  });
  // The temporary files lie in the folder of their target, because a rename works only within one
  // file system.
  const std::string catalogueTemp = session.cataloguePath + ".saving";
  const std::string plansTemp = session.solutionsPath + ".saving";
  std::error_code ec;
  // If either file fails, both are removed; removing one that was never written is no error.
  if (!WriteTemporary(text, catalogueTemp, error) || !plans.Save(plansTemp, error)) {
    fs::remove(catalogueTemp, ec);
    fs::remove(plansTemp, ec);
    SetStatus("not saved: " + error);
    return false;
  }
  fs::rename(catalogueTemp, session.cataloguePath, ec);
  // The plans follow only once the catalogue is in its place.
  if (!ec) fs::rename(plansTemp, session.solutionsPath, ec);
  if (ec) {
    SetStatus("not saved: " + ec.message());
    return false;
  }
  session.solutions = plans;
  std::string note;
  // Unproven levels are saved all the same and named in the status, counted from 1: index 4 shows
  // as level 5. The marks stay, as saving proves nothing.
  for (const int level : session.unproven) {
    if (level < count) note += (note.empty() ? "" : ", ") + std::to_string(level + 1);
  }
  SetStatus("saved " + std::to_string(count) + " levels" +
            (note.empty() ? std::string() : "; not proven: level " + note));
  return true;
}

// Goes through the kinds in the order of the enum, so that order decides who wins where objects
// overlap, and the ground comes last. A kind declared after Ground would not be reached.
std::optional<LevelEditor::Selection> LevelEditor::Pick(Vector2 world) const {
  for (int kind = 0; kind <= static_cast<int>(EditorObjectKind::Ground); ++kind) {
    const LevelInfo& level = record();
    const auto kindOf = static_cast<EditorObjectKind>(kind);
    // Stands for the ground, the player and the marker, of which a level has exactly one.
    int count = 1;
    if (kindOf == EditorObjectKind::Bomb) count = static_cast<int>(level.bombMapPositions.size());
    if (kindOf == EditorObjectKind::Enemy) count = static_cast<int>(level.enemies.size());
    if (kindOf == EditorObjectKind::RoundStone) count = static_cast<int>(level.roundStones.size());
    if (kindOf == EditorObjectKind::Stone) count = static_cast<int>(level.stones.size());
    if (kindOf == EditorObjectKind::Wood) count = static_cast<int>(level.woods.size());
    // The one drawn last lies on top.
    for (int index = count - 1; index >= 0; --index) {
      Vector2 min;
      Vector2 max;
      const Selection candidate{kindOf, index};
      if (Bounds(candidate, min, max) && world.x >= min.x && world.x <= max.x && world.y >= min.y && world.y <= max.y) {
        return candidate;
      }
    }
  }
  return std::nullopt;
}

// Relies on each container holding its children in the order of the record's list, so that one
// index serves both. Answers null for an index outside the container or a missing object; callers
// must test it.
Transform* LevelEditor::ObjectOf(const Selection& selection) const {
  LevelInstance* level = instance.Get();
  if (!level) return nullptr;
  const auto child = [&selection](const Ref<Transform>& container) -> Transform* {
    Transform* root = container.Get();
    if (!root || selection.index < 0 || selection.index >= root->childCount()) return nullptr;
    return root->GetChild(selection.index);
  };
  switch (selection.kind) {
    case EditorObjectKind::Ground:
      return level->ground ? &level->ground->transform() : nullptr;
    case EditorObjectKind::Player:
      return level->player ? &level->player->transform() : nullptr;
    case EditorObjectKind::OneShotSign:
      return level->oneShotSign.Get();
    case EditorObjectKind::Wood:
      return child(level->woodContainer);
    case EditorObjectKind::Stone:
      return child(level->stoneContainer);
    case EditorObjectKind::RoundStone:
      return child(level->roundStoneContainer);
    case EditorObjectKind::Enemy:
      return child(level->enemyContainer);
    case EditorObjectKind::Bomb:
      return child(level->bombContainer);
  }
  return nullptr;
}

// Takes the size from the record and the position from the scene object. The two corners are
// written only when the answer is true.
bool LevelEditor::Bounds(const Selection& selection, Vector2& min, Vector2& max) const {
  const LevelInfo& level = record();
  const auto index = static_cast<std::size_t>(selection.index);
  const auto box = [&min, &max](Vector2 centre, Vector2 lower, Vector2 upper) {
    min = centre + lower;
    max = centre + upper;
    return true;
  };
  // Where the object is now: while it is dragged the record still holds where it was.
  const Transform* object = ObjectOf(selection);
  // Without a scene object the recorded position serves.
  const auto at = [object](Vector2 recorded) {
    return object ? Vector2{object->position().x, object->position().y} : recorded;
  };
  switch (selection.kind) {
    case EditorObjectKind::Ground: {
      const GroundShape* shape = GroundShapes::Find(level.groundInfo.groundSpriteShape);
      if (!shape || shape->outline.empty()) return false;
      // The outline's points are relative to the ground's centre. The result is the box around
      // them, so a press in a hollow of the shape grabs the ground too. Points from (-4, -1) to
      // (4, 1) round a centre of (0, -4.2) give y from -5.2 to -3.2.
      Vector2 low = shape->outline.front();
      Vector2 high = low;
      for (const Vector2& p : shape->outline) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      return box(at(level.groundInfo.centerPos), low, high);
    }
    case EditorObjectKind::Player:
      return box(at(level.playerPos), HUMAN_GRAB_MIN, HUMAN_GRAB_MAX);
    case EditorObjectKind::OneShotSign:
      return box(at({level.oneShotPos.x, level.oneShotPos.y}), {-SIGN_GRAB_RADIUS, -SIGN_GRAB_RADIUS},
                 {SIGN_GRAB_RADIUS, SIGN_GRAB_RADIUS});
    case EditorObjectKind::Enemy:
      if (index >= level.enemies.size()) return false;
      return box(at(level.enemies[index].pos), HUMAN_GRAB_MIN, HUMAN_GRAB_MAX);
    case EditorObjectKind::Bomb:
      if (index >= level.bombMapPositions.size()) return false;
      return box(at(level.bombMapPositions[index]), {-BOMB_GRAB_RADIUS, -BOMB_GRAB_RADIUS},
                 {BOMB_GRAB_RADIUS, BOMB_GRAB_RADIUS});
    case EditorObjectKind::RoundStone: {
      if (index >= level.roundStones.size()) return false;
      // The size is the diameter: 0.7 reaches 0.35 to each side, corners of the square included.
      const float r = level.roundStones[index].size.x * 0.5f;
      return box(at(level.roundStones[index].centerPos), {-r, -r}, {r, r});
    }
    case EditorObjectKind::Stone:
    case EditorObjectKind::Wood: {
      const auto& list = selection.kind == EditorObjectKind::Wood ? level.woods : level.stones;
      if (index >= list.size()) return false;
      // A platform of 2.0 x 0.3 reaches 1.0 to the sides and 0.15 up and down.
      const Vector2 half = list[index].size * 0.5f;
      return box(at(list[index].centerPos), half * -1.0f, half);
    }
  }
  return false;
}

void LevelEditor::Update() {
  LevelEditorSession& session = CurrentLevelEditorSession();
  // Without an open session there is no record, and Bounds and Pick below would read one.
  if (!session.catalogue) return;
  // The proof: progress while it runs, the verdict when it ends. A lockstep run takes the verdict at a fixed
  // frame, so that the same script ends the same whatever the machine's speed.
  if (session.prover.running()) {
    ++session.proofFrames;
    bool ended = false;
    if (!session.settings.lockstep) {
      ended = session.prover.Poll(false);
    } else if (session.proofFrames >= LOCKSTEP_PROOF_FRAMES) {
      ended = session.prover.Poll(true);
    }
    if (ended) {
      const ProofVerdict& verdict = session.prover.verdict();
      // The level the proof was started for, not the one on show: the author may have moved to
      // another record meanwhile.
      const int level = session.prover.level();
      session.verdicts[level] = verdict;
      if (verdict.solution) {
        // Replaces the level's plan for gun 0 and leaves plans for other guns alone.
        std::erase_if(session.solutions.solutions,
                      [level](const LevelSolution& s) { return s.level == level && s.gunID == 0; });
        session.solutions.solutions.push_back(*verdict.solution);
        // Only a found plan clears the mark. After a failure or a level that could not be won it
        // stands, so Save still leaves old plans out.
        session.unproven.erase(level);
      }
      SetStatus(!verdict.failure.empty() ? verdict.failure
                : verdict.solution       ? "level " + std::to_string(level + 1) + " is winnable"
                                         : "level " + std::to_string(level + 1) + " could not be won");
    }
    // Runs on each frame of the proof to move the bar, and on its last frame to put the verdict in
    // its place.
    ShowVerdict();
  }

  // The pointer over the play field: press picks, drag moves, release writes the move into the record.
  Camera* view = camera.Get();
  const Vector2 pointer = Input::mousePosition();
  const Vector3 world3 = view ? view->ScreenToWorldPointOnPlane(pointer) : Vector3::zero();
  const Vector2 world{world3.x, world3.y};
  // A press outside the field leaves the selection alone; otherwise pressing a tool button would
  // drop the object the tool is meant for. A press on nothing inside the field clears it.
  if (Input::GetMouseButtonDown(0) && pointer.y > FIELD_BOTTOM && pointer.y < FIELD_TOP) {
    selected_ = Pick(world);
    dragging_ = selected_.has_value();
    moved_ = false;
    if (const Transform* object = selected_ ? ObjectOf(*selected_) : nullptr) {
      // Keeps the grabbed point under the pointer instead of pulling the object's centre to it. An
      // object at (1, 2) pressed at (1.2, 1.9) has the offset (-0.2, 0.1); with the pointer at
      // (3.2, 1.9) it stands at (3, 2).
      grabOffset_ = Vector2{object->position().x, object->position().y} - world;
    }
  }
  if (dragging_ && Input::GetMouseButton(0) && selected_) {
    Transform* object = ObjectOf(*selected_);
    // The object's position is snapped, not the pointer's, so the objects themselves line up.
    const Vector2 target = Snap(world + grabOffset_);
    if (object && (target.x != object->position().x || target.y != object->position().y)) {
      // Once per drag, at its first real move: the whole drag is one undo step, and a press that
      // moves nothing leaves the proof standing. The record still holds the old place here, as it
      // is written only on release.
      if (!moved_) BeginChange();
      moved_ = true;
      object->SetPosition({target.x, target.y, object->position().z});
    }
  }
  if (dragging_ && Input::GetMouseButtonUp(0)) {
    dragging_ = false;
    if (moved_) {
      CommitCapture();
      if (const Transform* object = selected_ ? ObjectOf(*selected_) : nullptr) {
        SetStatus("moved to " + Fixed(object->position().x, 2) + ", " + Fixed(object->position().y, 2));
      }
    }
  }

  // The selection's frame.
  if (LineRenderer* frame = selectionFrame.Get()) {
    Vector2 min;
    Vector2 max;
    // Drawn from the same box a press is tested against, and after the drag was handled, so the
    // frame does not lag behind the object.
    if (selected_ && Bounds(*selected_, min, max)) {
      // Five points for four corners: the first comes again to close the outline.
      const std::vector<Vector3> corners{
          {min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}, {min.x, min.y, 0.0f}};
      frame->SetPositions(corners);
    } else {
      frame->SetPositionCount(0);
    }
  }
}

void LevelEditor::Refresh() {
  const LevelEditorSession& session = CurrentLevelEditorSession();
  // Guards record(), which would throw on an empty catalogue.
  if (!session.catalogue || session.catalogue->levelInfos.empty()) return;
  const LevelInfo& level = record();
  if (Text* text = recordText.Get()) {
    text->text =
        "LEVEL " + std::to_string(session.index + 1) + " / " + std::to_string(session.catalogue->levelInfos.size());
  }
  if (Text* text = shapeText.Get()) text->text = "GROUND " + level.groundInfo.groundSpriteShape;
  if (Text* text = kindText.Get()) {
    // The clamp keeps an unexpected number inside the table: a 7 would show as the last name.
    text->text = std::string("KIND ") + LEVEL_TYPE_NAMES[std::clamp(static_cast<int>(level.levelType), 0, 2)];
  }
  if (Text* text = gridText.Get()) text->text = session.grid ? "GRID ON" : "GRID OFF";
}

// The first that applies is shown: a running proof of this record, this run's verdict, the mark of
// a changed level, the stored plan. A stored plan is therefore never shown for a level changed
// since.
void LevelEditor::ShowVerdict() {
  const LevelEditorSession& session = CurrentLevelEditorSession();
  if (!session.catalogue) return;
  const bool proving = session.prover.running() && session.prover.level() == session.index;
  // A proof of another record goes on without the bar.
  if (RectTransform* bar = progressBar.Get()) bar->gameObject().SetActive(proving);
  if (RectTransform* fill = progressFill.Get()) {
    // Half way the fill is 380 wide. It never gets narrower than 24, so a proof just begun still
    // shows a stub.
    fill->SetSizeDelta({std::max(24.0f, PROGRESS_WIDTH * session.prover.stageProgress()), fill->sizeDelta().y});
  }
  // The plan to show: proven in this run, else the stored one of an unchanged level.
  std::optional<LevelSolution> plan;
  std::string text;
  const auto verdict = session.verdicts.find(session.index);
  if (proving) {
    text = "PROVING " + (session.prover.stage().empty() ? std::string("...") : session.prover.stage());
  } else if (verdict != session.verdicts.end()) {
    if (!verdict->second.failure.empty()) {
      text = "PROOF FAILED";
    } else if (verdict->second.solution) {
      plan = verdict->second.solution;
    } else {
      text = "NOT WINNABLE with the starting gun";
    }
  } else if (session.unproven.count(session.index) != 0) {
    text = "CHANGED: press PROVE";
  } else {
    for (const LevelSolution& s : session.solutions.solutions) {
      // Gun 0 only, as in Update; if there were several such plans, the last one would count.
      if (s.level == session.index && s.gunID == 0) plan = s;
    }
    if (!plan) text = "NO PROVEN PLAN: press PROVE";
  }
  if (plan) {
    text = "WINNABLE  " + std::to_string(plan->shots.size()) + (plan->shots.size() == 1 ? " SHOT" : " SHOTS") +
           "  DIFFICULTY " + Fixed(plan->difficulty, 2) + "  FORGIVENESS " + Fixed(plan->forgiveness, 2);
  }
  if (Text* line = verdictText.Get()) line->text = text;

  // The winning aim: from the player's shoulder along the first shot's angle.
  LineRenderer* line = aimLine.Get();
  if (!line) return;
  const LevelInstance* level = instance.Get();
  const Player* player = level ? level->player.Get() : nullptr;
  // No plan to show means no line, which also wipes the aim of the record shown before.
  if (!plan || plan->shots.empty() || !player) {
    line->SetPositionCount(0);
    return;
  }
  const Vector3 from = player->bodyTransform ? player->bodyTransform->position() : player->transform().position();
  // Degrees counted from the x axis towards y. At 30 degrees the line ends 6 * 0.866 = 5.2 to the
  // right and 3.0 up.
  const float radians = plan->shots.front().angle * 3.14159265f / 180.0f;
  const std::vector<Vector3> points{
      {from.x, from.y, 0.0f},
      {from.x + std::cos(radians) * AIM_LINE_LENGTH, from.y + std::sin(radians) * AIM_LINE_LENGTH, 0.0f}};
  line->SetPositions(points);
}

// Builds the controls and wires them; the labels are placeholders until Start loads the record and
// refreshes them. The callbacks hold the plain editor pointer, and their buttons hang below the
// object that carries the editor.
LevelEditor* BuildLevelEditor(LevelInstance& instance, Camera& camera) {
  SceneObject* root = SceneObject::Create("LevelEditor");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = 10;
  auto* editor = root->AddComponent<LevelEditor>();
  editor->instance = &instance;
  editor->camera = &camera;
  Transform* top = &root->transform();

  // The bars: records and the level's settings above, the palette, the tools and the actions below.
  AddPanel(top, "TopBar", {540.0f, 1790.0f}, {1080.0f, 270.0f});
  // Positions are centres, so this bar ends at 230 + 235 = 465, under FIELD_BOTTOM, and the top
  // bar starts at 1790 - 135 = 1655, over FIELD_TOP. A bar that grows into the field would share
  // its presses with the objects behind it.
  AddPanel(top, "BottomBar", {540.0f, 230.0f}, {1080.0f, 470.0f});
  AddLabelButton(top, "Previous", "<", {80.0f, 1850.0f}, {120.0f, 100.0f}, BLUE, [editor] { editor->StepRecord(-1); });
  Text* recordText = AddLine(top, "LEVEL", {330.0f, 1850.0f}, {360.0f, 90.0f}, 50);
  AddLabelButton(top, "Next", ">", {580.0f, 1850.0f}, {120.0f, 100.0f}, BLUE, [editor] { editor->StepRecord(1); });
  AddLabelButton(top, "New", "NEW", {760.0f, 1850.0f}, {180.0f, 100.0f}, GREEN, [editor] { editor->NewRecord(); });
  Text* gridText = nullptr;
  AddLabelButton(
      top, "Grid", "GRID OFF", {960.0f, 1850.0f}, {200.0f, 100.0f}, GREY, [editor] { editor->ToggleGrid(); },
      &gridText);
  Text* shapeText = nullptr;
  AddLabelButton(
      top, "Shape", "GROUND", {280.0f, 1725.0f}, {500.0f, 100.0f}, ORANGE, [editor] { editor->CycleGroundShape(); },
      &shapeText);
  Text* kindText = nullptr;
  AddLabelButton(
      top, "Kind", "KIND", {800.0f, 1725.0f}, {500.0f, 100.0f}, PURPLE, [editor] { editor->CycleLevelType(); },
      &kindText);
  Text* verdictText = AddLine(top, "", {540.0f, 1615.0f}, {1040.0f, 64.0f}, 38, ui_look::GOLD);

  RectTransform* bar = ui_look::Element("Progress", top, {0.0f, 0.0f}, {540.0f, 1560.0f}, {PROGRESS_WIDTH, 30.0f});
  art::AddSliced(*bar,
                 art::Pill(160, 30, Color::FromBytes(30, 36, 60, 220), Color::FromBytes(50, 60, 90, 220), PANEL_EDGE))
      ->raycastTarget = false;
  RectTransform* fill = ui_look::Element("Fill", &bar->transform(), {0.0f, 0.5f}, {0.0f, 0.0f}, {24.0f, 30.0f});
  // Pivot at the left edge, so a wider fill grows to the right only.
  fill->SetPivot({0.0f, 0.5f});
  art::AddSliced(*fill, art::Pill(160, 30, ui_look::GOLD, Color::FromBytes(236, 170, 40), PANEL_EDGE))->raycastTarget =
      false;
  // Hidden until ShowVerdict finds a proof of the shown record running.
  bar->gameObject().SetActive(false);

  Text* statusText = AddLine(top, "", {540.0f, 505.0f}, {1040.0f, 50.0f}, 32);

  const std::pair<const char*, EditorObjectKind> palette[] = {{"WOOD", EditorObjectKind::Wood},
                                                              {"STONE", EditorObjectKind::Stone},
                                                              {"ROUND", EditorObjectKind::RoundStone},
                                                              {"ENEMY", EditorObjectKind::Enemy},
                                                              {"BOMB", EditorObjectKind::Bomb}};
  // Centres lie 211 apart from x 118 to 962; at 196 wide that leaves gaps of 15.
  for (std::size_t i = 0; i < std::size(palette); ++i) {
    // Copied into the callback by value, since the palette is gone when the button is pressed.
    const EditorObjectKind kind = palette[i].second;
    AddLabelButton(top, palette[i].first, std::string("+ ") + palette[i].first,
                   {118.0f + 211.0f * static_cast<float>(i), 400.0f}, {196.0f, 100.0f}, BLUE,
                   [editor, kind] { editor->AddObject(kind); });
  }
  const std::pair<const char*, std::function<void()>> tools[] = {
      {"TURN", [editor] { editor->RotateSelected(); }},
      {"W+",
       [editor] {
         editor->ResizeSelected({LevelEditor::RESIZE_STEP, 0.0f});
       }},
      {"W-",
       [editor] {
         editor->ResizeSelected({-LevelEditor::RESIZE_STEP, 0.0f});
       }},
      {"H+",
       [editor] {
         editor->ResizeSelected({0.0f, LevelEditor::RESIZE_STEP});
       }},
      {"H-",
       [editor] {
         editor->ResizeSelected({0.0f, -LevelEditor::RESIZE_STEP});
       }},
      {"DEL", [editor] { editor->DeleteSelected(); }},
      {"UNDO", [editor] { editor->Undo(); }}};
  for (std::size_t i = 0; i < std::size(tools); ++i) {
    // Seven centres, 154 apart, from x 78 to 1002. The 5 is the place of DEL in the list and
    // colours it red, so a tool put in before it shifts that number.
    AddLabelButton(top, tools[i].first, tools[i].first, {78.0f + 154.0f * static_cast<float>(i), 272.0f},
                   {142.0f, 100.0f}, i == 5 ? RED : GREY, tools[i].second);
  }
  AddLabelButton(top, "Play", "PLAY", {190.0f, 115.0f}, {330.0f, 130.0f}, GREEN, [editor] { editor->Play(); });
  AddLabelButton(top, "Prove", "PROVE", {540.0f, 115.0f}, {330.0f, 130.0f}, ORANGE, [editor] { editor->Prove(); });
  AddLabelButton(top, "Save", "SAVE", {890.0f, 115.0f}, {330.0f, 130.0f}, BLUE, [editor] { editor->Save(); });

  // Until these are set, SetStatus, Refresh and ShowVerdict have nothing to write into and skip
  // the element.
  editor->statusText = statusText;
  editor->recordText = recordText;
  editor->shapeText = shapeText;
  editor->kindText = kindText;
  editor->gridText = gridText;
  editor->verdictText = verdictText;
  editor->progressBar = bar;
  editor->progressFill = fill;

  // The world's lines: the selection's frame and the proven aim, over the level.
  auto* frame = SceneObject::Create("SelectionFrame")->AddComponent<LineRenderer>();
  frame->startWidth = frame->endWidth = 0.06f;
  frame->startColor = frame->endColor = SELECTION;
  // The aim has 61, one more, so it is drawn over the frame where they cross.
  frame->sortingOrder = 60;
  editor->selectionFrame = frame;
  auto* aim = SceneObject::Create("WinningAim")->AddComponent<LineRenderer>();
  aim->style = LineRenderer::Style::Dotted;
  aim->startWidth = 0.16f;
  aim->endWidth = 0.08f;
  aim->dotSpacing = 0.3f;
  aim->startColor = ui_look::GOLD;
  // The line gets thinner and fades towards its end, which marks the shoulder as the start.
  aim->endColor = Color(1.0f, 0.83f, 0.27f, 0.35f);
  aim->sortingOrder = 61;
  editor->aimLine = aim;
  return editor;
}

// Gives the played level two ways back, a button that works at any time and the timer of
// EditorReturn. It has a canvas of its own, so it needs nothing from the game's screens.
void AttachEditorReturn() {
  SceneObject* root = SceneObject::Create("EditorReturn");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = 50;
  root->AddComponent<EditorReturn>();
  // Bottom right, outside the play area's tap-to-play rectangle.
  AddLabelButton(&root->transform(), "BackToEditor", "EDITOR", {975.0f, 80.0f}, {190.0f, 100.0f}, BLUE,
                 [] { ReturnToEditor(); });
}

}  // namespace game
