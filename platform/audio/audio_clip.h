#pragma once

#include <memory>
#include <string>
#include <vector>

namespace game {

/// A sound: mono samples in -1..1 at a sample rate. Clips are made at start
/// by the sound bank's synthesiser and shared by the sources that play them.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100)
      : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

  const std::string& name() const { return name_; }
  /// Seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }

  /// The audio device's copy, made on first play; opaque outside the mixer.
  std::shared_ptr<void>& deviceCopy() const { return deviceCopy_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
  mutable std::shared_ptr<void> deviceCopy_;
};

}  // namespace game
