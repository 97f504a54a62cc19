/*
 * Starts whole runs of the game on a hand-stepped clock and checks how levels are loaded, won,
 * lost, skipped, replayed and saved. A test opens a run, taps or calls the game manager, steps
 * frames, then compares the posted events, the haptic pulses, the end panel and the stored
 * progress. The store belongs to the test rather than to the run, so closing one run and starting
 * another shows what survives a restart. The save tests play an event in a forked child and read
 * the settings file it leaves behind. The last group starts the scene from altered data files and
 * checks that bad data ends the start with a single error line.
 */
#include "core/game_manager.h"

#include "app/assembly/game_initializer.h"
#include "app/persistent_scene.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/level_info_so.h"
#include "core/user_data.h"
#include "platform/base/data_folder.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/system/haptics.h"
#include "platform/tween/tween.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "shooting/player/player_resources_controller.h"
#include "tests/platform/system/faulty_disk.h"
#include "tests/support/core_test_support.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"
#include "world/map_object_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

using testing::FramesFor;
using testing::LogCapture;
using testing::QueuedInput;
using testing::TempStore;
using Journal = std::vector<std::string>;

// Records the level cycle's events in the order they are posted.
class EventJournal {
 public:
  // Builds all taps first and registers them afterwards. The callbacks carry a pointer to their
  // tap, so a tap must have its final address before the dispatcher learns of it.
  EventJournal() {
    const std::pair<EventID, const char*> watched[] = {
        {EventID::ResetDataLevel, "ResetDataLevel"},
        {EventID::LoadLevel, "LoadLevel"},
        {EventID::StartLevel, "StartLevel"},
        {EventID::WinLevel, "WinLevel"},
        {EventID::EndLevel, "EndLevel"},
        {EventID::LoseLevel, "LoseLevel"},
        {EventID::SkipLevel, "SkipLevel"},
        {EventID::ShowPopup, "ShowPopup"},
    };
    for (const auto& [id, name] : watched) taps_.push_back(std::make_unique<Tap>(id, name, entries));
    for (auto& tap : taps_) EventDispatcher::Instance().RegisterListener(tap->id, tap->Callback());
  }
  // Callback() builds a new callback here, so removal relies on the dispatcher matching it by the
  // bound object and method. It must happen while the taps still exist, or a later post would call
  // into a destroyed one.
  ~EventJournal() {
    for (auto& tap : taps_) EventDispatcher::Instance().RemoveListener(tap->id, tap->Callback());
  }
  // Counts since the entries were last cleared, or since construction if they never were.
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(entries.begin(), entries.end(), name));
  }

  // Tests clear this between steps to see the events of one action alone. The taps hold a
  // reference to it, so it is declared before them and outlives them.
  Journal entries;

 private:
  // One listener per event ID. The event's argument is ignored: a ShowPopup that opens and one
  // that closes both leave the same name in the journal.
  struct Tap {
    Tap(EventID i, std::string n, Journal& j) : id(i), name(std::move(n)), journal(j) {}
    void Note(const EventParam&) { journal.push_back(name); }
    EventCallback Callback() { return EventCallback::Bind(this, &Tap::Note); }
    EventID id;
    std::string name;
    Journal& journal;
  };
  // Held by pointer because the registered callbacks store the tap's address; taps held by value
  // would move whenever the vector grows.
  std::vector<std::unique_ptr<Tap>> taps_;
};

// One run of the game: an engine on a manual clock with the main scene loaded.
class GameRun {
 public:
  // Connects physics, input and tweens before the scene is loaded, so that they are in place while
  // it is built. The one frame at the end completes the start: tests read the first level right
  // after construction.
  GameRun() : engine_(std::make_unique<Engine>(&clock_)) {
    // The characters have bodies, as in the game; without gravity they stand where each level places them.
    physics_.SetGravity(Vector2::zero());
    engine_->SetPhysics(&physics_);
    engine_->SetInputSource(&input_);
    engine_->SetTweens(&tweens_);
    engine_->RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
    engine_->LoadScene(PERSISTENT_SCENE);
    Frames(1);
  }
  // Takes the input source and the tweens away from the engine before any member is destroyed.
  ~GameRun() {
    engine_->SetInputSource(nullptr);
    engine_->SetTweens(nullptr);
  }

  // Steps the engine by hand, so game time moves only by the frames a test asks for, whatever the
  // real time is.
  void Frames(int n) { engine_->RunFrames(n, &clock_); }
  /// Presses and releases at AT, each in its own frame.
  void Tap(Vector2 at) {
    // Both events are queued at once and two frames are run, one for the press and one for the
    // release.
    input_.Press(at);
    input_.Release(at);
    Frames(2);
  }
  // Aims at the centre of the area the UI reads from its scene data, so moving that area in the
  // data does not break the tests. The tap starts play only if the game accepts it, as with no
  // popup open.
  void TapToPlay() { Tap(ui().enterLevelArea.center()); }

  Engine& engine() { return *engine_; }
  GameManager& gm() { return *GameManager::instance(); }
  GamePlayUI& ui() { return *GamePlayUI::instance(); }
  EndLevelPanel& panel() { return *gm()._endLevelPanel; }
  int levelID() { return gm().currentLevelInfo().levelID; }

 private:
  // The engine keeps pointers to the four members above it. Being declared last it is destroyed
  // first, while they are all still alive; keep this order.
  ManualFrameClock clock_;
  QueuedInput input_;
  TweenSystem tweens_;
  PhysicsWorld physics_;
  std::unique_ptr<Engine> engine_;
};

// Holds what outlasts a single run: the store with the progress, the event journal and the
// recorded pulses. A test may therefore open several runs in a row and watch the same progress
// carry over.
class LevelCycle : public ::testing::Test {
 protected:
  // The fixed seed makes the random level draws repeatable. The listener is added before any run
  // exists, so pulses from the very first frame are recorded too.
  void SetUp() override {
    Random::InitState(1);
    hapticsListener = Haptics::AddListener([this](std::int64_t ms) { pulses.push_back(ms); });
  }
  // The run goes first, since it may still pulse or read the clock while closing. The listener
  // captures this fixture and must be removed before the fixture dies.
  void TearDown() override {
    run.reset();
    Haptics::RemoveListener(hapticsListener);
    providedClock.reset();
  }
  // Call CloseGame first if a run is open: the new run is constructed before the assignment
  // destroys the old one, and the two would share the singletons and the dispatcher.
  GameRun& StartGame() {
    run = std::make_unique<GameRun>();
    return *run;
  }
  void CloseGame() { run.reset(); }
  // Needs a running game, because the catalogue is read through its game manager.
  int CatalogueSize() { return run->gm().levelAmount(); }
  // The clock the next StartGame reads its date from, until another is chosen or the test ends.
  void UseClock(UnbiasedClock* clock) { providedClock.emplace(clock); }

  TempStore store;
  EventJournal events;
  std::vector<std::int64_t> pulses;
  int hapticsListener = 0;
  std::unique_ptr<GameRun> run;
  // Empty unless a test calls UseClock. The clock itself belongs to the test, which must keep it
  // alive until another is chosen or TearDown releases it.
  std::optional<ScopedService<UnbiasedClock>> providedClock;
};

// On an empty store the number defaults to 1 and the load picks record 0, so the title shows the
// number while the ID is the index, one lower. The map, the player and the enemies are each
// compared with that same record.
TEST_F(LevelCycle, FirstStartBuildsTheFirstRecordAndShowsLevelOne) {
  GameRun& game = StartGame();
  GameManager& gm = game.gm();
  const LevelInfo& level = gm.currentLevelInfo();
  EXPECT_EQ(level.levelID, 0);
  EXPECT_EQ(UserData::CurrentLevelID(), 0);
  EXPECT_EQ(game.ui().levelTitle(), "LEVEL 1");
  EXPECT_TRUE(game.ui().isShowing()) << "the home face waits for the first tap";
  EXPECT_FALSE(gm.isPlaying());
  EXPECT_EQ(events.entries, (Journal{"ResetDataLevel", "LoadLevel"}));
  EXPECT_EQ(gm.levelAmount(), static_cast<int>(gm.dataLevel->levelInfos.size()));
  EXPECT_NE(GameManager::mainCamera(), nullptr);
  EXPECT_EQ(Application::targetFrameRate(), 60);

  ASSERT_TRUE(gm._mapObjectManager->levelInMap().has_value());
  EXPECT_EQ(gm._mapObjectManager->levelInMap()->levelID, 0);
  EXPECT_EQ(gm._player->transform().localPosition(), (Vector3{level.playerPos.x, level.playerPos.y, 0.0f}));
  EXPECT_EQ(gm._enemyManager->enemyAmount, static_cast<int>(level.enemies.size()));
  EXPECT_EQ(gm._enemyManager->groundCenterPos,
            (Vector3{level.groundInfo.centerPos.x, level.groundInfo.centerPos.y, 0.0f}));

  // Brackets the settling delay of one second: two frames short of it the flag must still be down,
  // and three frames later, one past it, the flag must be up.
  EXPECT_FALSE(gm.delayAfterLoadLevelDone());
  game.Frames(FramesFor(1.0) - 2);
  EXPECT_FALSE(gm.delayAfterLoadLevelDone());
  game.Frames(3);
  EXPECT_TRUE(gm.delayAfterLoadLevelDone());
}

// The win itself raises the number to 2 and sets the current ID to -1, meaning that no record is
// chosen yet. Pressing Continue then loads index 1 and stores it.
TEST_F(LevelCycle, WinningLevelOneAndContinuingBuildsTheSecondRecord) {
  GameRun& game = StartGame();
  game.TapToPlay();
  ASSERT_TRUE(game.gm().isPlaying());
  EXPECT_FALSE(game.ui().isShowing());
  // Drops the events of the start and of the tap, so the next comparison sees the win's events
  // alone.
  events.entries.clear();

  game.gm().WinLevel();
  EXPECT_EQ(events.entries, (Journal{"WinLevel", "EndLevel", "ShowPopup"}));
  EXPECT_FALSE(game.gm().isPlaying());
  EXPECT_EQ(UserData::LevelNumber(), 2);
  EXPECT_EQ(UserData::CurrentLevelID(), -1);
  EXPECT_EQ(pulses, (std::vector<std::int64_t>{200}));
  EXPECT_TRUE(game.panel().isShowing());
  EXPECT_TRUE(game.panel().isWin());
  EXPECT_EQ(game.panel().levelText(), "LEVEL 1") << "the completed level";
  EXPECT_TRUE(game.gm().hasPopupShowing());

  game.TapToPlay();
  EXPECT_FALSE(game.gm().isPlaying()) << "a tap behind the open panel does not start play";
  game.gm().WinLevel();
  EXPECT_EQ(UserData::LevelNumber(), 2) << "a second win request finds play stopped";

  game.panel().ContinueButtonOnClick();
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_FALSE(game.gm().hasPopupShowing());
  EXPECT_EQ(game.levelID(), 1);
  EXPECT_EQ(UserData::CurrentLevelID(), 1);
  EXPECT_EQ(game.ui().levelTitle(), "LEVEL 2");
}

// The number 2 and the ID -1 are stored at the win, before Continue is pressed. The next start
// therefore finds no chosen record and derives index 1 from number 2.
TEST_F(LevelCycle, ClosingTheGameOnTheEndPanelResumesAtTheSecondRecord) {
  StartGame().TapToPlay();
  run->gm().WinLevel();
  CloseGame();
  GameRun& again = StartGame();
  EXPECT_EQ(again.levelID(), 1);
  EXPECT_EQ(UserData::CurrentLevelID(), 1);
  EXPECT_EQ(again.ui().levelTitle(), "LEVEL 2");
}

// For every authored record the ID is the level number minus one. After the last win the number is
// the catalogue size plus one, which has no record of its own, so one is drawn at random.
TEST_F(LevelCycle, ContinuingThroughTheCatalogueVisitsEveryRecordInOrderThenRandomOnes) {
  GameRun& game = StartGame();
  // The cycle alone: the try-out offer of the odd levels would hold the taps that start them.
  KeepSelfOpeningPopupsClosed();
  const int size = CatalogueSize();
  for (int expected = 0; expected < size; ++expected) {
    SCOPED_TRACE(expected);
    ASSERT_EQ(game.levelID(), expected);
    ASSERT_EQ(game.ui().levelTitle(), "LEVEL " + std::to_string(expected + 1));
    game.TapToPlay();
    game.gm().WinLevel();
    game.panel().ContinueButtonOnClick();
  }
  EXPECT_NE(game.levelID(), size - 1) << "the first random level is not the last authored one";
  // Only random draws enter this history: after a walk through the entire catalogue it holds the
  // single draw made at the end.
  EXPECT_EQ(game.gm().levelIDLoaded().size(), 1u);
  EXPECT_EQ(UserData::LevelNumber(), size + 1);
}

// A skip raises the number as a win does, but posts no WinLevel and opens no panel. SkipLevel
// comes last, when the next level is already loaded.
TEST_F(LevelCycle, SkippingRaisesTheNumberAndBuildsTheNextRecord) {
  GameRun& game = StartGame();
  game.TapToPlay();
  events.entries.clear();
  game.gm().LoadNextLevel();
  EXPECT_EQ(events.entries, (Journal{"EndLevel", "ResetDataLevel", "LoadLevel", "SkipLevel"}));
  EXPECT_EQ(UserData::LevelNumber(), 2);
  EXPECT_EQ(game.levelID(), 1);
  EXPECT_FALSE(game.gm().isPlaying());
}

// What one event of the player stores is saved whole: a kill or a disk that fills up at any write of the event
// leaves the store as it was before the event or as it is after it, never in between. Each write index is played
// in a child of its own, which opens the store itself (a connection must not cross a fork), plays up to the event
// and is killed or sees the disk fill at that write; the test then reads the store it left.
enum class SavedEvent { Win, Purchase, Skip };
// Kill ends the child by SIGKILL at the chosen write. DiskFills makes the write fail and lets the
// child go on, so the game has to cope with the error and still exit with 0.
enum class Interruption { Kill, DiskFills };

// The name serves twice: as the suffix of the generated test's name, so it must be unique and hold
// no spaces, and through PrintTo as the text shown for the parameter.
struct SaveCase {
  const char* name;
  SavedEvent event;
  Interruption interruption;
  friend void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }
};

// The gun the purchase buys, and coins enough for it.
constexpr int BOUGHT_GUN = 2;
constexpr int COINS_BEFORE_PURCHASE = 5000;

// The parent starts a child, waits for its end and learns its outcome from three things: the exit
// status, the text files beside the store and the store itself. No object of the child's game is
// visible to the parent.
class SavedWhole : public ::testing::TestWithParam<SaveCase> {
 protected:
  std::filesystem::path StorePath() const { return dir_.dir() / "child" / "settings.sqlite"; }

  // Plays the event in a child whose disk is interrupted at write WRITEINDEX (0: never, only counted); answers
  // how the child ended. The child leaves the store as it was before the event in before.txt and, when it lives
  // to the end, the number of the event's writes in writes.txt.
  int PlayInChild(int writeIndex) {
    // Wipes what the previous child left, so each child starts on an empty store and the runs can
    // be compared. The error code keeps a folder that does not exist yet from throwing.
    std::error_code ec;
    std::filesystem::remove_all(StorePath().parent_path(), ec);
    std::filesystem::create_directories(StorePath().parent_path());
    const pid_t child = fork();
    // _exit ends the child at once, without exit handlers and without returning into the test,
    // where it would go on as a second copy of the test run. The game and the store are already
    // closed when PlayEvent returns.
    if (child == 0) _exit(PlayEvent(writeIndex));
    int status = 0;
    waitpid(child, &status, 0);
    // This is the raw wait status, to be taken apart with WIFEXITED, WIFSIGNALED and their
    // companions; it is not the exit code.
    return status;
  }

  // Opens the file anew once the child is gone, so it sees what reached the disk and nothing from
  // memory. The text has the same form as the lines of before.txt, for example
  // "user_level_ID=i:0", which is what makes the two lists comparable.
  std::vector<std::string> StoredEntries() const {
    SettingsStore store;
    if (!store.Open(StorePath().string())) ADD_FAILURE() << "the store does not open on its file";
    std::vector<std::string> entries;
    store.ForEachEntry([&](std::string_view key, char type, std::string_view value) {
      entries.push_back(std::string(key) + "=" + type + ":" + std::string(value));
    });
    return entries;
  }

  // A file that was never written gives an empty list instead of an error; the caller notices by
  // checking the number of lines.
  std::vector<std::string> ReadLines(const std::string& name) const {
    std::ifstream in(StorePath().parent_path() / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  // Runs in the child, where a failed expectation would not reach the parent's results. Failures
  // are returned as exit codes instead: 3 for a store that does not open, 4 for a game that is not
  // in play or lacks its parts, 5 for a missing shop button.
  int PlayEvent(int writeIndex) {
    const SaveCase& c = GetParam();
    // Starts without a fault, so opening the store and starting the level go through undisturbed.
    // It is declared before the store and so outlives it, covering the writes made while the store
    // closes.
    testing::FaultyDisk disk(testing::DiskFault::None);
    SettingsStore store;
    if (!store.Open(StorePath().string())) return 3;
    const ScopedService<SettingsStore> provided(&store);
    Random::InitState(1);
    GameRun game;
    // Set before the snapshot is taken, so the coins count as part of the state before the
    // purchase and not as one of its changes.
    if (c.event == SavedEvent::Purchase) UserData::SetCoinsNumber(COINS_BEFORE_PURCHASE);
    game.TapToPlay();
    GunManager* guns = game.gm().gameInitializer->gunManager.Get();
    PlayerResourcesController* resources = PlayerResourcesController::instance();
    if (!game.gm().isPlaying() || !guns || !resources) return 4;
    {
      // The block closes the file, and so flushes it, before the fault is set. A killed child
      // would otherwise lose the buffered lines.
      std::ofstream before(StorePath().parent_path() / "before.txt");
      store.ForEachEntry([&](std::string_view key, char type, std::string_view value) {
        before << key << "=" << type << ":" << value << "\n";
      });
    }
    // Index 0 is the counting run: the fault is set at a write number the event does not reach, so
    // the disk counts without interrupting.
    if (writeIndex == 0) {
      disk.FillAtWrite(std::numeric_limits<int>::max());
    } else if (c.interruption == Interruption::Kill) {
      disk.KillAtWrite(writeIndex);
    } else {
      disk.FillAtWrite(writeIndex);
    }
    switch (c.event) {
      case SavedEvent::Win:
        game.gm().WinLevel();
        break;
      case SavedEvent::Purchase: {
        // The shop handling a press on the gun's button: unlock and equip it, then take its price. (The press's
        // click, heard first, stores the sound setting's default on a fresh store: a save of its own.)
        auto* shop = dynamic_cast<GunButtonManager*>(game.ui()._gunButtonManager.Get());
        // Index 2 needs at least three buttons. The cast also fails if the UI's manager is of
        // another type, and either case ends the child with its own code.
        if (!shop || shop->gunButtonList.size() <= BOUGHT_GUN) return 5;
        shop->HandleEventGunButtonOnClick(shop->gunButtonList[BOUGHT_GUN]);
        break;
      }
      case SavedEvent::Skip:
        game.gm().LoadNextLevel();
        break;
    }
    // Reached when the child lives through the event. The test takes the count from the
    // uninterrupted run, before the later children replace the folder.
    std::ofstream(StorePath().parent_path() / "writes.txt") << disk.writes() << "\n";
    return 0;
  }

  TempStore dir_;
};

// The uninterrupted child supplies the two permitted states and the number of writes. With a count
// of 3, say, three more children follow, interrupted at writes 1, 2 and 3, and each must leave one
// of those two states exactly.
TEST_P(SavedWhole, AnInterruptionAtAnyWriteKeepsAllOfTheEventOrNone) {
  const SaveCase& c = GetParam();
  LogCapture quiet;
  const int reference = PlayInChild(0);
  ASSERT_TRUE(WIFEXITED(reference) && WEXITSTATUS(reference) == 0) << "status " << reference;
  const std::vector<std::string> before = ReadLines("before.txt");
  const std::vector<std::string> after = StoredEntries();
  const std::vector<std::string> writes = ReadLines("writes.txt");
  ASSERT_EQ(writes.size(), 1u);
  const int writeCount = std::stoi(writes[0]);
  // With a count of zero the loop below would not run and the test would pass without having
  // checked anything.
  ASSERT_GT(writeCount, 0);
  ASSERT_NE(before, after) << "the event must store something";

  for (int index = 1; index <= writeCount; ++index) {
    SCOPED_TRACE("interrupted at write " + std::to_string(index) + " of " + std::to_string(writeCount));
    const int status = PlayInChild(index);
    // The status shows that the fault really struck: a child that ended normally here was never
    // killed at that write.
    if (c.interruption == Interruption::Kill) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The child must have reached the same starting state as the reference run, otherwise
    // comparing its store with the two reference states would mean nothing. The fixed seed in
    // PlayEvent serves this.
    ASSERT_EQ(ReadLines("before.txt"), before);
    const std::vector<std::string> stored = StoredEntries();
    EXPECT_TRUE(stored == before || stored == after)
        << "stored: " << ::testing::PrintToString(stored) << "\nbefore: " << ::testing::PrintToString(before)
        << "\nafter: " << ::testing::PrintToString(after);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelCycle, SavedWhole,
                         ::testing::Values(SaveCase{"WinKilled", SavedEvent::Win, Interruption::Kill},
                                           SaveCase{"WinOnAFillingDisk", SavedEvent::Win, Interruption::DiskFills},
                                           SaveCase{"PurchaseKilled", SavedEvent::Purchase, Interruption::Kill},
                                           SaveCase{"PurchaseOnAFillingDisk", SavedEvent::Purchase,
                                                    Interruption::DiskFills},
                                           SaveCase{"SkipKilled", SavedEvent::Skip, Interruption::Kill},
                                           SaveCase{"SkipOnAFillingDisk", SavedEvent::Skip, Interruption::DiskFills}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first case stores number 4 with record 3, which has to be rebuilt as it is. The second
// stores number 100 with -1, so the first start draws a record; since the load stores that ID, the
// second start must find it again and not draw anew.
TEST_F(LevelCycle, RestartingInTheMiddleOfALevelRebuildsTheSameRecord) {
  struct Case {
    const char* name;
    int levelNumber;
    int currentLevelID;
  };
  for (const Case& c : {Case{"authored", 4, 3}, Case{"random beyond the catalogue", 100, -1}}) {
    SCOPED_TRACE(c.name);
    UserData::SetLevelNumber(c.levelNumber);
    UserData::SetCurrentLevelID(c.currentLevelID);
    StartGame();
    const int built = run->levelID();
    ASSERT_GE(built, 0);
    ASSERT_LT(built, CatalogueSize());
    if (c.currentLevelID >= 0) {
      EXPECT_EQ(built, c.currentLevelID);
    }
    EXPECT_EQ(UserData::CurrentLevelID(), built);
    run->TapToPlay();
    // Goes some way into play before closing, without a win or a loss, so the number must stay as
    // it was.
    run->Frames(30);
    CloseGame();

    StartGame();
    EXPECT_EQ(run->levelID(), built);
    EXPECT_EQ(UserData::LevelNumber(), c.levelNumber);
    CloseGame();
  }
}

// Stored numbers come from outside the game's control; the extremes of an int
// must neither overflow nor build anything but a catalogue record.
struct StoredExtreme {
  const char* name;
  int levelNumber;
  // What is done after the start. Start does nothing more, which checks that loading alone leaves
  // an extreme number untouched.
  enum class Step { Start, Win, Skip } step;
  int levelNumberAfter;
  friend void PrintTo(const StoredExtreme& c, std::ostream* out) { *out << c.name; }
};

// Takes the running game and its store from LevelCycle and the parameter from googletest's
// interface, as LevelCycle is not itself a parameterized fixture.
class StoredLevelNumber : public LevelCycle, public ::testing::WithParamInterface<StoredExtreme> {};

// The current ID is set to -1 so that the load has to derive a record from the extreme number. The
// range is checked after the start and again after the win or skip, since the number is turned
// into a record both times.
TEST_P(StoredLevelNumber, SaturatesInsteadOfOverflowing) {
  const StoredExtreme& c = GetParam();
  UserData::SetLevelNumber(c.levelNumber);
  UserData::SetCurrentLevelID(-1);
  GameRun& game = StartGame();
  ASSERT_GE(game.levelID(), 0);
  ASSERT_LT(game.levelID(), CatalogueSize());
  EXPECT_EQ(UserData::CurrentLevelID(), game.levelID());
  if (c.step == StoredExtreme::Step::Win) {
    game.TapToPlay();
    game.gm().WinLevel();
    game.panel().ContinueButtonOnClick();
  } else if (c.step == StoredExtreme::Step::Skip) {
    // No tap comes first: a skip is accepted from the home face, too.
    game.gm().LoadNextLevel();
  }
  EXPECT_EQ(UserData::LevelNumber(), c.levelNumberAfter);
  EXPECT_GE(game.levelID(), 0);
  EXPECT_LT(game.levelID(), CatalogueSize());
  EXPECT_EQ(UserData::CurrentLevelID(), game.levelID());
}

constexpr int LOWEST = std::numeric_limits<int>::min();
constexpr int HIGHEST = std::numeric_limits<int>::max();
using Step = StoredExtreme::Step;
// The lowest number still goes up by one, and so does the one just below the highest. Only the
// highest itself stays where it is, since adding one to it would overflow.
const StoredExtreme STORED_EXTREMES[] = {
    {"LowestAtStart", LOWEST, Step::Start, LOWEST},
    {"LowestWon", LOWEST, Step::Win, LOWEST + 1},
    {"LowestSkipped", LOWEST, Step::Skip, LOWEST + 1},
    {"HighestAtStart", HIGHEST, Step::Start, HIGHEST},
    {"HighestWon", HIGHEST, Step::Win, HIGHEST},
    {"HighestSkipped", HIGHEST, Step::Skip, HIGHEST},
    {"OneBelowHighestWon", HIGHEST - 1, Step::Win, HIGHEST},
};

INSTANTIATE_TEST_SUITE_P(LevelCycle, StoredLevelNumber, ::testing::ValuesIn(STORED_EXTREMES),
                         [](const auto& info) { return std::string(info.param.name); });

// Forty seeds are tried because a single draw could miss record 0 by luck.
TEST_F(LevelCycle, TheFirstRandomLevelIsNeverTheFirstRecord) {
  // Before the first load the current record is the empty one, whose levelID is 0.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    // Counts on the catalogue having no record 1000, so the stored ID cannot be reused and the
    // load must draw. It is set anew in every round because each start replaces it with the ID it
    // built.
    UserData::SetCurrentLevelID(1000);
    StartGame();
    ASSERT_NE(run->levelID(), 0);
    CloseGame();
  }
}

// Exactly one warning is expected: the load writes an integer over the bad value, so later reads
// find the right type. The "i" in the stored entry shows that the type was replaced along with the
// value.
TEST_F(LevelCycle, AWrongTypedLevelIdIsReadAsTheDefaultAndReplacedByTheLoad) {
  // Writes through the raw store, since UserData's own setter for this key takes an integer.
  store.store().SetString(UserData::Level_ID_Number, "three");
  LogCapture log;
  StartGame();
  EXPECT_EQ(run->levelID(), 0);
  EXPECT_EQ(log.warnings, (std::vector<std::string>{"settings: the value under \"user_level_ID\" is not an integer; "
                                                    "reading the default until the next write replaces it"}));
  EXPECT_EQ(UserData::CurrentLevelID(), 0);
  const auto entries = store.Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "user_level_ID=i:0"), entries.end()) << "replaced by the load";
}

// Replaying loads the same ID and leaves the history at one entry. The next level is a new draw,
// which must differ from the one just played and is added behind it. Number 50 is taken to lie
// beyond the catalogue.
TEST_F(LevelCycle, ReplayingARandomLevelRebuildsItWithoutANewDraw) {
  UserData::SetLevelNumber(50);
  UserData::SetCurrentLevelID(-1);
  GameRun& game = StartGame();
  const int random = game.levelID();
  EXPECT_EQ(game.gm().levelIDLoaded(), (std::deque<int>{random}));
  game.TapToPlay();
  events.entries.clear();

  game.gm().ReplayLevel();
  EXPECT_EQ(events.entries, (Journal{"EndLevel", "ResetDataLevel", "LoadLevel"}));
  EXPECT_EQ(game.levelID(), random);
  EXPECT_EQ(game.gm().levelIDLoaded(), (std::deque<int>{random}));

  game.gm().LoadNextLevel();
  EXPECT_NE(game.levelID(), random);
  EXPECT_EQ(game.gm().levelIDLoaded(), (std::deque<int>{random, game.levelID()}));
  EXPECT_EQ(UserData::LevelNumber(), 51);
}

class LossTiming : public LevelCycle, public ::testing::WithParamInterface<float> {};

// The wait is measured in game time, so at half speed 1.2 seconds of it take 2.4 real seconds.
// LoseLevel merely starts the wait: events, pulse, panel and the end of play all come together
// when it is over.
TEST_P(LossTiming, ShowsThePanel1200msOfGameTimeAfterTheDeath) {
  const float timeScale = GetParam();
  GameRun& game = StartGame();
  game.TapToPlay();
  Time::SetTimeScale(timeScale);
  // Past the player's turn 0.1 s after the load, an aim that starts with a weak pulse of its own.
  game.Frames(FramesFor(0.2));
  pulses.clear();
  events.entries.clear();
  game.gm().LoseLevel();

  const double realSeconds = 1.2 / timeScale;
  // Stops one frame short of the deadline, and the two frames after the checks end one frame past
  // it, so a panel that is early or late by more than that fails.
  game.Frames(FramesFor(realSeconds) - 1);
  EXPECT_TRUE(game.gm().isPlaying()) << "play goes on during the wait";
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_TRUE(events.entries.empty());
  EXPECT_TRUE(pulses.empty());

  game.Frames(2);
  EXPECT_FALSE(game.gm().isPlaying());
  EXPECT_TRUE(game.panel().isShowing());
  EXPECT_FALSE(game.panel().isWin());
  EXPECT_EQ(events.entries, (Journal{"EndLevel", "LoseLevel", "ShowPopup"}));
  EXPECT_EQ(pulses, (std::vector<std::int64_t>{200}));
  EXPECT_EQ(UserData::LevelNumber(), 1) << "a loss changes no progress";
  EXPECT_EQ(UserData::CurrentLevelID(), 0);

  game.panel().TryAgainButtonOnClick();
  EXPECT_EQ(game.levelID(), 0);
  EXPECT_FALSE(game.gm().hasPopupShowing());
}

INSTANTIATE_TEST_SUITE_P(LevelCycle, LossTiming, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "FullSpeed" : "HalfSpeed"; });

// Three parts: a second death and a win during the wait add nothing to the first loss; a replay 30
// frames into the wait cancels it, even after its time has passed; and the cancelled loss does not
// block a later one.
TEST_F(LevelCycle, OneDeathMakesOneLossAndALevelBuiltDuringTheWaitDropsIt) {
  GameRun& game = StartGame();
  game.TapToPlay();
  game.gm().LoseLevel();
  game.Frames(10);
  game.gm().LoseLevel();
  game.gm().WinLevel();
  game.Frames(FramesFor(1.2) + 2);
  EXPECT_EQ(events.Count("LoseLevel"), 1);
  EXPECT_EQ(events.Count("WinLevel"), 0) << "no win while the loss is on its way";
  EXPECT_EQ(game.gm().currentAmountPopupShowing(), 1);

  game.panel().TryAgainButtonOnClick();
  game.TapToPlay();
  game.gm().LoseLevel();
  game.Frames(30);
  game.gm().ReplayLevel();
  game.Frames(FramesFor(1.2));
  EXPECT_EQ(events.Count("LoseLevel"), 1) << "the replaced level's loss is dropped";
  EXPECT_FALSE(game.panel().isShowing());

  game.TapToPlay();
  game.gm().LoseLevel();
  game.Frames(FramesFor(1.2) + 2);
  EXPECT_EQ(events.Count("LoseLevel"), 2) << "the new level can still be lost";
}

// The loads happen at 0 and 0.5 seconds. At just over 1.0 the first load's second has passed but
// the flag must still be down; at just over 1.5 the second load's has passed as well and the flag
// goes up.
TEST_F(LevelCycle, TwoLoadsLessThanASecondApartSettleASecondAfterTheSecond) {
  GameRun& game = StartGame();
  game.Frames(FramesFor(0.5));
  game.gm().ReplayLevel();
  game.Frames(FramesFor(0.5) + 2);
  EXPECT_FALSE(game.gm().delayAfterLoadLevelDone()) << "the first level's timer does not settle the second";
  game.Frames(FramesFor(0.5));
  EXPECT_TRUE(game.gm().delayAfterLoadLevelDone());
}

// The second call finds the level already in play and posts no StartLevel.
TEST_F(LevelCycle, EnterLevelTwiceStartsPlayOnce) {
  GameRun& game = StartGame();
  game.gm().EnterLevel();
  game.gm().EnterLevel();
  EXPECT_TRUE(game.gm().isPlaying());
  EXPECT_FALSE(game.ui().isShowing());
  EXPECT_EQ(events.Count("StartLevel"), 1);
}

// Covers four endings of a suspension: it runs out and play resumes silently, a tap starts play
// early with a StartLevel of its own, a replay makes it void, and one asked for while not playing
// does nothing.
TEST_F(LevelCycle, ABriefSuspensionResumesPlayAndAPressDuringItStartsPlayAtOnce) {
  GameRun& game = StartGame();
  game.TapToPlay();
  ASSERT_EQ(events.Count("StartLevel"), 1);

  game.gm().StopPlayingForAWhile(200);
  EXPECT_FALSE(game.gm().isPlaying());
  game.Tap({10.0f, 10.0f});  // outside the tap-to-play area
  EXPECT_FALSE(game.gm().isPlaying());
  game.Frames(FramesFor(0.2));
  EXPECT_TRUE(game.gm().isPlaying());
  EXPECT_EQ(events.Count("StartLevel"), 1) << "resuming is not a new start";

  game.gm().StopPlayingForAWhile(200);
  game.TapToPlay();
  EXPECT_TRUE(game.gm().isPlaying());
  EXPECT_EQ(events.Count("StartLevel"), 2);
  // Runs past the end of the suspension that the tap cut short, to show that its late expiry does
  // not disturb play.
  game.Frames(FramesFor(0.2) + 1);
  EXPECT_TRUE(game.gm().isPlaying());

  game.gm().StopPlayingForAWhile(200);
  game.gm().ReplayLevel();
  game.Frames(FramesFor(0.2) + 1);
  EXPECT_FALSE(game.gm().isPlaying()) << "a suspension does not resume play on a level built meanwhile";
  EXPECT_TRUE(game.ui().isShowing());

  game.gm().StopPlayingForAWhile(100);
  game.Frames(FramesFor(0.1) + 1);
  EXPECT_FALSE(game.gm().isPlaying()) << "nothing to suspend when not playing";
}

// Three runs share one store and differ in their clock. The first finds no stored day, the second
// falls on the same date and leaves the stored text alone, and the third is a day later and
// replaces it.
TEST_F(LevelCycle, NewDayCheckAcrossRuns) {
  using namespace std::chrono;
  const system_clock::time_point noon{seconds(1'710'072'000)};  // 2024-03-10 12:00 UTC
  // The second time source stands still at zero for all three clocks, so they differ in the first
  // one alone.
  const auto still = [] { return nanoseconds(0); };
  UnbiasedClock today([&] { return noon; }, still);
  UnbiasedClock laterToday([&] { return noon + minutes(1); }, still);
  UnbiasedClock tomorrow([&] { return noon + hours(24); }, still);

  UseClock(&today);
  EXPECT_TRUE(StartGame().gm().isNewDay());
  const std::string first = UserData::LastDaySession();
  EXPECT_FALSE(first.empty());
  CloseGame();

  UseClock(&laterToday);
  EXPECT_FALSE(StartGame().gm().isNewDay());
  EXPECT_EQ(UserData::LastDaySession(), first);
  CloseGame();

  UseClock(&tomorrow);
  EXPECT_TRUE(StartGame().gm().isNewDay());
  EXPECT_NE(UserData::LastDaySession(), first);
}

// The count goes 0 after the stray close, then 1, 2 and 1 again; the integer argument is refused
// and leaves it at 1. The last close brings it to 0, which lets the tap start play.
TEST_F(LevelCycle, PopupCountNeverGoesBelowZero) {
  GameRun& game = StartGame();
  LogCapture log;
  EventDispatcher& bus = EventDispatcher::Instance();
  bus.PostEvent(EventID::ShowPopup, false);
  EXPECT_EQ(game.gm().currentAmountPopupShowing(), 0);
  EXPECT_EQ(log.warnings.size(), 1u);

  bus.PostEvent(EventID::ShowPopup, true);
  EXPECT_TRUE(game.gm().hasPopupShowing()) << "the first popup after a stray close still counts";
  bus.PostEvent(EventID::ShowPopup, true);
  bus.PostEvent(EventID::ShowPopup, false);
  bus.PostEvent(EventID::ShowPopup, 1);
  EXPECT_EQ(game.gm().currentAmountPopupShowing(), 1);
  EXPECT_EQ(log.warnings.size(), 2u) << "an argument that is not a boolean is refused";

  game.TapToPlay();
  EXPECT_FALSE(game.gm().isPlaying()) << "no play behind an open popup";
  bus.PostEvent(EventID::ShowPopup, false);
  game.TapToPlay();
  EXPECT_TRUE(game.gm().isPlaying());
}

// The shipped levels.json and scene.json, spoiled by a case and written to a
// folder of their own that the game then reads its data from, next to copies
// of the other start-up data so only the spoiled file can stop the game.
class SpoiledData {
 public:
  // The order matters: the shipped files are read and copied while DataFolder still points at
  // them, and the override comes last. Set earlier, it would make these steps look in the new
  // folder itself.
  explicit SpoiledData(const std::function<void(nlohmann::json& levels, nlohmann::json& scene)>& spoil) {
    const auto read = [](const char* name) {
      std::ifstream in(DataFolder::PathOf(name));
      return nlohmann::json::parse(in);
    };
    nlohmann::json levels = read("levels.json");
    nlohmann::json scene = read("scene.json");
    spoil(levels, scene);
    std::ofstream(store.dir() / "levels.json") << levels.dump();
    std::ofstream(store.dir() / "scene.json") << scene.dump();
    // The other assets come along unchanged, so only the spoiled one can stop the start.
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder::Directory())) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".json" && name != "levels.json" && name != "scene.json") {
        std::filesystem::copy_file(entry.path(), store.dir() / name);
      }
    }
    // The baked ground pictures as the build made them.
    std::filesystem::create_directory_symlink(DataFolder::PathOf("baked"), store.dir() / "baked");
    redirected = std::make_unique<DataFolderOverride>(store.dir().string());
  }

  TempStore store;
  // Declared after the store, so the override is lifted before the folder it points to goes away.
  std::unique_ptr<DataFolderOverride> redirected;
};

// The spoil function edits both parsed files in place before they are written out. Every text in
// mentions must occur in the one error line.
struct BadData {
  const char* name;
  std::function<void(nlohmann::json& levels, nlohmann::json& scene)> spoil;
  std::vector<std::string> mentions;
  friend void PrintTo(const BadData& c, std::ostream* out) { *out << c.name; }
};

class BadDataAtStart : public ::testing::TestWithParam<BadData> {};

// Uses a bare engine instead of GameRun, whose accessors need a game manager that must not exist
// here. The errors are counted after the engine is gone, so a second one logged while closing
// would fail the test as well.
TEST_P(BadDataAtStart, StopsTheGameWithOneLineAndBuildsNothing) {
  SpoiledData data(GetParam().spoil);
  LogCapture log;
  {
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& s) { BuildPersistentScene(s); }});
    engine.LoadScene(PERSISTENT_SCENE);
    engine.RunFrames(2, &clock);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(GameManager::instance(), nullptr);
    int objects = 0;
    engine.ForEachObject([&](SceneObject&) { ++objects; }, true);
    EXPECT_EQ(objects, 0) << "nothing is half-built";
  }
  ASSERT_EQ(log.errors.size(), 1u);
  for (const std::string& mention : GetParam().mentions) {
    EXPECT_NE(log.errors[0].find(mention), std::string::npos) << log.errors[0];
  }
  EXPECT_TRUE(data.store.Entries().empty()) << "no progress is written";
}

// Each case makes one change to otherwise valid data, so the expected message can come from
// nothing else. The unknown "enemy" field, for example, is added beside the intact "enemies", and
// the ID 0 is put at index 2, where IDs must equal their index.
const BadData BAD_DATA[] = {
    {"MissingField",
     [](auto& levels, auto&) { levels["levelInfos"][3].erase("enemies"); },
     {"levels.json: levelInfos[3]: field \"enemies\" is missing"}},
    {"LevelIDNotItsIndex",
     [](auto& levels, auto&) { levels["levelInfos"][2]["levelID"] = 0; },
     {"levels.json: levelInfos[2]: field \"levelID\""}},
    {"UnknownLevelField",
     [](auto& levels, auto&) { levels["levelInfos"][0]["enemy"] = levels["levelInfos"][0]["enemies"]; },
     {"levels.json: levelInfos[0]: field \"enemy\" is not a known field"}},
    {"PlayerBeyondTheWorld",
     [](auto& levels, auto&) { levels["levelInfos"][0]["playerPos"][0] = -1e6; },
     {"levels.json: levelInfos[0]: field \"playerPos\" must be [x, y] numbers between -10000 and 10000"}},
    {"SceneValueMissing",
     [](auto&, auto& scene) { scene.erase("GamePlayUI"); },
     {"scene.json: field \"GamePlayUI\" is missing"}},
    {"SceneValueUnknown",
     [](auto&, auto& scene) { scene["GamePlayUI"]["enterLevelAera"] = 1; },
     {"scene.json: GamePlayUI: field \"enterLevelAera\" is not a known field"}},
    {"EnterAreaWithoutSize",
     [](auto&, auto& scene) { scene["GamePlayUI"]["enterLevelArea"][3] = 0; },
     {"scene.json: GamePlayUI: field \"enterLevelArea\" must have a width and height above 0"}},
    {"CatalogueMissing",
     [](auto&, auto& scene) { scene["GameManager"]["dataLevel"] = "nowhere.json"; },
     {"nowhere.json: cannot be read"}},
    {"SpreadOffsetsTooFew",
     [](auto&, auto& scene) {
       // nlohmann turns this braced list into a JSON array of two numbers, hence the "2 offsets"
       // in the expected message.
       scene["GunManager"]["differenceRanges"] = {0, 0.1};
     },
     {"scene.json: GunManager: field \"differenceRanges\" holds 2 offsets"}},
    {"GunCatalogueMissing",
     [](auto&, auto& scene) { scene["GunManager"]["gundata"] = "no_guns.json"; },
     {"no_guns.json: cannot be read"}},
};

INSTANTIATE_TEST_SUITE_P(PersistentScene, BadDataAtStart, ::testing::ValuesIn(BAD_DATA),
                         [](const auto& info) { return std::string(info.param.name); });

// Broken syntax cannot come from a spoil function, which edits parsed JSON that is then written
// out valid. The file is therefore overwritten afterwards with text that breaks off in the middle
// of a record.
TEST(PersistentScene, AMalformedCatalogueStopsTheGame) {
  SpoiledData data([](auto&, auto&) {});
  std::ofstream(data.store.dir() / "levels.json") << R"({"levelInfos": [ {"levelID": 0,)";
  LogCapture log;
  {
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& s) { BuildPersistentScene(s); }});
    engine.LoadScene(PERSISTENT_SCENE);
    // No frame has been run at this point: loading the scene must itself have asked to quit.
    EXPECT_TRUE(engine.quitRequested());
  }
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("levels.json: not valid JSON"), std::string::npos) << log.errors[0];
}

// An empty list of enemies is accepted with a warning, unlike a missing "enemies" field, which
// stops the game. The warning is counted after the run has closed, so it must appear once over the
// run's whole life.
TEST(PersistentScene, AFirstLevelWithoutEnemiesStartsWithOneWarning) {
  SpoiledData data([](auto& levels, auto&) { levels["levelInfos"][0]["enemies"] = nlohmann::json::array(); });
  LogCapture log;
  {
    GameRun game;
    EXPECT_FALSE(game.engine().quitRequested());
    EXPECT_EQ(game.levelID(), 0);
    EXPECT_TRUE(game.gm().currentLevelInfo().enemies.empty());
    game.TapToPlay();
    EXPECT_TRUE(game.gm().isPlaying()) << "the level is played, though it never wins by itself";
  }
  EXPECT_TRUE(log.errors.empty());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("levels.json: levelInfos[0]: field \"enemies\" is empty"), std::string::npos)
      << log.warnings[0];
}

}  // namespace
}  // namespace game
