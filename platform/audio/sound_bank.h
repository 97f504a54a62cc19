#pragma once

#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The game's sounds, synthesised at start from short parameter sets in
/// data/sounds.json, so the repository holds no recorded audio.
///
/// The file: {"sampleRate": 44100, "clips": [{"name", "volume" (0..2, 1),
/// "layers": [...]}]}. A clip is the sum of its layers, scaled to stay under
/// full scale. A layer (times in seconds, frequencies in Hz):
///   wave        sine | square | triangle | saw | noise (required)
///   start, duration (required)
///   frequency, frequencyEnd   an exponential sweep; for noise, how often a new value is drawn
///   gain        0..4, 1
///   attack      linear rise, 0.002; decay: exponential fall after it (time constant, 0 none);
///   release     linear fade over the layer's last seconds, 0.01
///   lowpass, lowpassEnd       one-pole low-pass cutoff, swept; highpass: one-pole high-pass
///   vibratoRate, vibratoDepth (fraction of the frequency); duty (square, 0.5);
///   drive       soft saturation, 1 none; seed: the noise sequence (from the name otherwise)
///   voices      1..16 copies sounding together (a crowd, a choir), detune: their pitch spread
///               (fraction, evenly from -detune to +detune), jitter: seconds of random late start
///   formants    [[frequency, gain], ...] resonant band-passes summed in place of the raw wave (a
///               vowel), swept linearly to formantsEnd (same count); formantQ their sharpness, 5
/// Unknown fields are faults, so a misspelt one is never silently ignored.
class DataRecord;

class SoundBank {
 public:
  /// Reads the root fields of the file that are not the bank's, for a caller
  /// keeping its own records beside the clips. HASCLIP tells whether a clip of
  /// that name was read, so references to clips are checked in the same pass.
  using OtherFields = std::function<void(DataRecord& root, const std::function<bool(std::string_view)>& hasClip)>;

  /// The most samples a table may ask for, counted before any is made: both
  /// the samples its layers make (each voice of a layer counts) and those its
  /// clips hold. Twice the 2.5 million the shipped table's layers make (its
  /// clips hold 0.68 million, 15 s of sound), so a mistyped duration or a
  /// hostile file cannot take gigabytes and minutes.
  static constexpr std::uint64_t MAX_SAMPLES = 5'000'000;

  /// sounds.json of the data folder.
  static std::string DefaultPath();
  /// Reads and synthesises every clip of the file at PATH. Any fault, a
  /// table above MAX_SAMPLES too, answers null with ERROR set to one line
  /// naming the file, the record and the field; nothing is half-loaded.
  /// OTHER, when given, reads the file's other root fields in the same pass;
  /// without it they are faults.
  static std::unique_ptr<SoundBank> Load(const std::string& path, std::string* error, const OtherFields& other = {});
  /// As Load, from TEXT; FILE names it in errors.
  static std::unique_ptr<SoundBank> Parse(std::string_view text, const std::string& file, std::string* error,
                                          const OtherFields& other = {});

  /// The clip called NAME, or null.
  std::shared_ptr<AudioClip> Get(std::string_view name) const;
  /// In file order.
  const std::vector<std::shared_ptr<AudioClip>>& clips() const { return clips_; }

 private:
  std::vector<std::shared_ptr<AudioClip>> clips_;
};

}  // namespace game
