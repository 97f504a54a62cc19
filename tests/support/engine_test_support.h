#pragma once

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <string>
#include <vector>

namespace game::testing {

/// A headless engine on a manual clock: each frame is exactly 1/60 s.
struct EngineFixture {
  ManualFrameClock clock;
  Engine engine{&clock};

  void Frames(int n) { engine.RunFrames(n, &clock); }
};

/// Records every step it receives into a shared journal, as "name:Step".
class Recorder : public Component {
 public:
  GAME_COMPONENT_INLINE(Recorder)
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "r")
      : journal_(journal), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* step) {
    if (journal_) journal_->push_back(label_ + ":" + step);
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace game::testing
